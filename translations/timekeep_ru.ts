<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>RulesHeader</name>
    <message>
        <source>Project</source>
        <translation>Проект</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>День</translation>
    </message>
    <message>
        <source>D. of week</source>
        <translation>День недели</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Дни</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Месяц</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>Час</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>Минута</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Путь</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Scheduler</source>
        <translation>Планировщик</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; has a name that cannot be written in the Cyrillic code page and no short name, so the scheduler and the modules cannot reach their files there. Install the suite in a folder named in Latin or Cyrillic letters.</source>
        <translation>Имя папки &quot;%1&quot; нельзя записать в кириллической кодовой странице, и у папки нет короткого имени, поэтому планировщик и модули не найдут в ней свои файлы. Установите пакет в папку с именем из латинских или русских букв.</translation>
    </message>
    <message>
        <source>The scheduler already runs for this folder; its icon is in the notification area. This copy ends.</source>
        <translation>Планировщик для этой папки уже запущен; его значок находится в области уведомлений. Эта копия закрывается.</translation>
    </message>
    <message>
        <source>The scheduler cannot take its lock file &quot;%1&quot; (%2), so it cannot tell whether another copy already runs for this folder. Remove what stands under that name (a read-only file, a folder or a link) and start the scheduler again. This copy ends.</source>
        <translation>Планировщик не может занять свой файл блокировки &quot;%1&quot; (%2) и потому не может узнать, не запущена ли уже для этой папки другая копия. Удалите то, что находится под этим именем (файл только для чтения, папку или ссылку), и запустите планировщик снова. Эта копия закрывается.</translation>
    </message>
</context>
<context>
    <name>LastRun</name>
    <message>
        <source>Last run: never</source>
        <translation>Последний запуск: не было</translation>
    </message>
    <message>
        <source>Last run: %1</source>
        <translation>Последний запуск: %1</translation>
    </message>
    <message>
        <source>started by hand</source>
        <translation>запущен вручную</translation>
    </message>
    <message>
        <source>ended without finishing</source>
        <translation>завершился, не закончив проект</translation>
    </message>
    <message>
        <source>not started again</source>
        <translation>больше не запускается</translation>
    </message>
</context>
<context>
    <name>NextRun</name>
    <message>
        <source>when requested</source>
        <translation>по запросу</translation>
    </message>
    <message>
        <source>when requested, after the next start of the scheduler</source>
        <translation>по запросу, после следующего запуска планировщика</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>выключено</translation>
    </message>
    <message>
        <source>never</source>
        <translation>никогда</translation>
    </message>
    <message>
        <source>due now</source>
        <translation>сейчас</translation>
    </message>
    <message>
        <source>run by hand</source>
        <translation>запуск вручную</translation>
    </message>
    <message>
        <source>catching up the run due %1</source>
        <translation>пропущенный запуск %1</translation>
    </message>
    <message>
        <source>waiting for the module</source>
        <translation>ожидает освобождения модуля</translation>
    </message>
    <message>
        <source>pausing between projects</source>
        <translation>пауза между проектами</translation>
    </message>
    <message>
        <source>Next run: %1</source>
        <translation>Следующий запуск: %1</translation>
    </message>
    <message>
        <source>Next: %1 at %2</source>
        <translation>Следующий: %1 в %2</translation>
    </message>
</context>
<context>
    <name>quorvane::timekeep::TMainForm</name>
    <message>
        <source>Rules</source>
        <translation>Правила</translation>
    </message>
    <message>
        <source>Server tasks</source>
        <translation>Серверные задания</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Журнал</translation>
    </message>
    <message>
        <source>Scanned projects:</source>
        <translation>Выполненные проекты:</translation>
    </message>
    <message>
        <source>Waiting projects:</source>
        <translation>Ожидающие проекты:</translation>
    </message>
    <message>
        <source>Ended without finishing:</source>
        <translation>Завершились, не закончив:</translation>
    </message>
    <message>
        <source>The scheduler runs as administrator; it starts the modules with your own rights, so their reports go where your other runs find them.</source>
        <translation>Планировщик запущен от имени администратора; модули он запускает с вашими обычными правами, поэтому их отчёты попадают туда, где их найдут другие ваши запуски.</translation>
    </message>
    <message>
        <source>The scheduler runs as administrator, and so do the modules it starts: their reports go to the program folders themselves, where runs without administrator rights cannot remove them. Start the scheduler without &quot;Run as administrator&quot;.</source>
        <translation>Планировщик запущен от имени администратора, как и запускаемые им модули: их отчёты попадают в сами папки программ, откуда запуски без прав администратора не смогут их удалить. Запускайте планировщик без &quot;Запуск от имени администратора&quot;.</translation>
    </message>
    <message>
        <source>Time scheduler</source>
        <translation>Планировщик заданий</translation>
    </message>
    <message>
        <source>     &amp;Add        </source>
        <translation>&amp;Добавить</translation>
    </message>
    <message>
        <source>   &amp;Delete      </source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>  Move &amp;up   </source>
        <translation>&amp;Вверх</translation>
    </message>
    <message>
        <source>Move do&amp;wn</source>
        <translation>Вни&amp;з</translation>
    </message>
    <message>
        <source>Run &amp;now</source>
        <translation>Запустить &amp;сейчас</translation>
    </message>
    <message>
        <source>%1 cannot be run: no module of the suite opens this project.</source>
        <translation>%1 нельзя запустить: ни один модуль пакета не открывает этот проект.</translation>
    </message>
    <message>
        <source>Run On D&amp;emand projects</source>
        <translation>Запустить &amp;проекты по запросу</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Your on-demand projects will be run within the current queue</source>
        <translation>Ваши проекты по запросу будут запущены в текущей очереди</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Настройки</translation>
    </message>
    <message>
        <source>&amp;Time scheduler settings</source>
        <translation>&amp;Настройки планировщика</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Открыть</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Выход</translation>
    </message>
    <message numerus="yes">
        <source>%n rule(s) had no line in check.txt, or one out of step with the rules, and were loaded switched off.</source>
        <translation>
            <numerusform>%n правило не имело строки в check.txt или имело строку, не согласованную с правилами, и загружено выключенным.</numerusform>
            <numerusform>%n правила не имели строк в check.txt или имели строки, не согласованные с правилами, и загружены выключенными.</numerusform>
            <numerusform>%n правил не имели строк в check.txt или имели строки, не согласованные с правилами, и загружены выключенными.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (row %2)</source>
        <translation>%1 (строка %2)</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 could not be read and is left as it is: nothing is saved over it while the program runs. %2</source>
        <translation>Не удалось прочитать %1, файл оставлен без изменений: пока программа работает, ничего не будет записано поверх него. %2</translation>
    </message>
    <message>
        <source>A copy is kept as %1.bad.</source>
        <translation>Копия сохранена как %1.bad.</translation>
    </message>
    <message>
        <source>The project file cannot be added: its path holds characters that the rules file cannot keep. Move or rename it: %1</source>
        <translation>Файл проекта нельзя добавить: в его пути есть символы, которые файл правил не может сохранить. Переместите или переименуйте его: %1</translation>
    </message>
    <message>
        <source>The rules could not be loaded and their files are left as they are: %1</source>
        <translation>Не удалось загрузить правила, их файлы оставлены без изменений: %1</translation>
    </message>
    <message>
        <source>The list of rule types could not be read: %1</source>
        <translation>Не удалось прочитать список типов правил: %1</translation>
    </message>
    <message>
        <source>Vostrel files (*.vsq)</source>
        <translation>Файлы Vostrel (*.vsq)</translation>
    </message>
    <message>
        <source>Pandrik files (*.pdq)</source>
        <translation>Файлы Pandrik (*.pdq)</translation>
    </message>
    <message>
        <source>Hollumbe files (*.hbq)</source>
        <translation>Файлы Hollumbe (*.hbq)</translation>
    </message>
    <message>
        <source>Ziffrane files (*.zfq)</source>
        <translation>Файлы Ziffrane (*.zfq)</translation>
    </message>
    <message>
        <source>A rule&apos;s project cannot be left empty: the cell keeps %1. Delete removes a rule.</source>
        <translation>Проект правила нельзя оставить пустым: в ячейке остаётся %1. Правило удаляется кнопкой «Удалить».</translation>
    </message>
    <message>
        <source>The rules end at row %1, whose project is empty; the rows after it were not loaded, and rules.sg and check.txt are left as they are: nothing is saved over them while the program runs. Give the row a project or remove it in rules.sg, then start the scheduler again.</source>
        <translation>Правила заканчиваются на строке %1 с пустым проектом; строки после неё не загружены, а rules.sg и check.txt оставлены без изменений: пока программа работает, ничего не будет записано поверх них. Укажите в этой строке проект или удалите её в rules.sg и снова запустите планировщик.</translation>
    </message>
    <message numerus="yes">
        <source>The schedule stops until the scheduler is started again: %n rules will not run. Keep it running in the notification area?</source>
        <translation>
            <numerusform>Расписание остановится до следующего запуска планировщика: %n правило не будет запущено. Оставить планировщик работать в области уведомлений?</numerusform>
            <numerusform>Расписание остановится до следующего запуска планировщика: %n правила не будут запущены. Оставить планировщик работать в области уведомлений?</numerusform>
            <numerusform>Расписание остановится до следующего запуска планировщика: %n правил не будут запущены. Оставить планировщик работать в области уведомлений?</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Keep running</source>
        <translation>&amp;Продолжить работу</translation>
    </message>
    <message>
        <source>Project not finished</source>
        <translation>Проект не завершён</translation>
    </message>
    <message>
        <source>%1: its module ended without finishing.</source>
        <translation>%1: модуль завершился, не закончив проект.</translation>
    </message>
    <message>
        <source>Project given up</source>
        <translation>Проект оставлен</translation>
    </message>
    <message>
        <source>%1: its module ended without finishing again and again and is not started again for it.</source>
        <translation>%1: модуль раз за разом завершался, не закончив проект, и больше для него не запускается.</translation>
    </message>
    <message>
        <source>Not saved</source>
        <translation>Не сохранено</translation>
    </message>
    <message>
        <source>Report not delivered</source>
        <translation>Отчёт не доставлен</translation>
    </message>
    <message>
        <source>The report of %1 could not be delivered; it is kept in &quot;undelivered&quot;.</source>
        <translation>Отчёт проекта %1 не удалось доставить; он сохранён в папке «undelivered».</translation>
    </message>
</context>
<context>
    <name>quorvane::timekeep::TSettingsForm</name>
    <message>
        <source>%1 could not be read, so the settings are not stored in it: %2</source>
        <translation>Не удалось прочитать %1, поэтому настройки в него не записаны: %2</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Send reports via &amp;email</source>
        <translation>О&amp;тправлять отчёты по e-mail</translation>
    </message>
    <message>
        <source>&amp;Log in first</source>
        <translation>&amp;Сначала войти на POP3-сервер</translation>
    </message>
    <message>
        <source>&amp;Run on startup</source>
        <translation>Запускать при &amp;входе в систему</translation>
    </message>
    <message>
        <source>Make &amp;pauses between projects (minutes)</source>
        <translation>Делать &amp;паузы между проектами (минуты)</translation>
    </message>
    <message>
        <source>Save report to the specified &amp;directory:</source>
        <translation>Сохранять отчёт в указанную п&amp;апку:</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>О&amp;бзор</translation>
    </message>
    <message>
        <source>The server&apos;s log-in cannot be used with the connection security &quot;None&quot;: a log-in is only made over TLS. Choose STARTTLS or SSL/TLS, or turn the log-in off.</source>
        <translation>Вход на сервер нельзя использовать без защиты соединения («Нет»): вход выполняется только через TLS. Выберите STARTTLS или SSL/TLS либо отключите вход.</translation>
    </message>
    <message>
        <source>The password cannot be stored: its character at position %1 cannot be kept in the settings file. Please choose another character there.</source>
        <translation>Пароль нельзя сохранить: его символ в позиции %1 не может храниться в файле настроек. Выберите на этом месте другой символ.</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Отм&amp;ена</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>SMTP sever</source>
        <translation>SMTP-сервер</translation>
    </message>
    <message>
        <source>Your e-mail address</source>
        <translation>Ваш адрес e-mail</translation>
    </message>
    <message>
        <source>POP3 server</source>
        <translation>POP3-сервер</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Проект</translation>
    </message>
    <message>
        <source>Send to e-mail addresses</source>
        <translation>Отправлять на адреса e-mail</translation>
    </message>
    <message>
        <source>Unattended runs</source>
        <translation>Работа без присмотра</translation>
    </message>
    <message>
        <source>Start a module &amp;again when it ended without finishing</source>
        <translation>Запускать &amp;модуль снова, если он завершился, не закончив проект</translation>
    </message>
    <message>
        <source>Run projects that were &amp;missed while the computer was off</source>
        <translation>Выполнять проекты, пропущенные, пока &amp;компьютер был выключен</translation>
    </message>
    <message>
        <source>Send &amp;securely (for today&apos;s mail servers)</source>
        <translation>&amp;Защищённая отправка (для современных почтовых серверов)</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>STARTTLS</source>
        <translation>STARTTLS</translation>
    </message>
    <message>
        <source>SSL/TLS</source>
        <translation>SSL/TLS</translation>
    </message>
    <message>
        <source>Connection security</source>
        <translation>Защита соединения</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>The server re&amp;quires a log-in</source>
        <translation>Се&amp;рвер требует входа</translation>
    </message>
</context>
<context>
    <name>RuleTexts</name>
    <message>
        <source>Daily</source>
        <translation>Ежедневно</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Еженедельно</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Ежемесячно</translation>
    </message>
    <message>
        <source>Day multiple</source>
        <translation>Кратно дням</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>Ежегодно</translation>
    </message>
    <message>
        <source>On demand</source>
        <translation>По запросу</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Понедельник</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Вторник</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Среда</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Четверг</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Пятница</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Суббота</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Воскресенье</translation>
    </message>
    <message>
        <source>January</source>
        <translation>Январь</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Февраль</translation>
    </message>
    <message>
        <source>March</source>
        <translation>Март</translation>
    </message>
    <message>
        <source>April</source>
        <translation>Апрель</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Май</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Июнь</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Июль</translation>
    </message>
    <message>
        <source>August</source>
        <translation>Август</translation>
    </message>
    <message>
        <source>September</source>
        <translation>Сентябрь</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Октябрь</translation>
    </message>
    <message>
        <source>November</source>
        <translation>Ноябрь</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Декабрь</translation>
    </message>
</context>
<context>
    <name>quorvane::timekeep::RulesGridModel</name>
    <message>
        <source>started</source>
        <translation>запущен</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>ожидает</translation>
    </message>
    <message>
        <source>ended without finishing</source>
        <translation>завершился, не закончив</translation>
    </message>
    <message>
        <source>not due today</source>
        <translation>не сегодня</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>выключен</translation>
    </message>
</context>
<context>
    <name>quorvane::timekeep::UpDown</name>
    <message>
        <source>Up</source>
        <translation>Больше</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Меньше</translation>
    </message>
</context>
</TS>
