<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>UpdateRefusal</name>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="14"/>
        <source>the update site has no signature for the archive</source>
        <translation>на сайте обновлений нет подписи архива</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="17"/>
        <source>the archive&apos;s signature file is damaged or of an unknown kind</source>
        <translation>файл подписи архива повреждён или неизвестного вида</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="20"/>
        <source>the archive was signed with a key other than the vendor&apos;s</source>
        <translation>архив подписан не ключом производителя</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="23"/>
        <source>the signature does not match the downloaded archive</source>
        <translation>подпись не соответствует загруженному архиву</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="26"/>
        <source>the signature&apos;s description of the update was altered</source>
        <translation>описание обновления в подписи было изменено</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="29"/>
        <source>the signature belongs to another update than the list names</source>
        <translation>подпись относится к другому обновлению, чем названо в списке</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="32"/>
        <source>the archive is too large for the old kind of signature it carries</source>
        <translation>архив слишком велик для подписи старого вида</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="46"/>
        <source>The downloaded update was not installed: %1. Its archive may have been changed on the way or on the site. The installed data is unchanged.</source>
        <translation>Загруженное обновление не установлено: %1. Архив мог быть изменён по пути или на сайте. Установленные данные не изменены.</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="58"/>
        <source>the update list is larger than %1</source>
        <translation>список обновлений больше %1</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="62"/>
        <source>the archive is larger than %1</source>
        <translation>архив больше %1</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="66"/>
        <source>the disk of the updater&apos;s folder has room for %1 more only, keeping %2 free</source>
        <translation>на диске папки программы обновления осталось место лишь для %1 при запасе в %2</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="74"/>
        <source>the site sent more than the %1 it announced for the archive</source>
        <translation>сайт прислал больше объявленных для архива %1</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="79"/>
        <source>the file %1 of the archive unpacks to more than %2 times its packed size</source>
        <translation>файл %1 архива распаковывается более чем в %2 раз больше своего сжатого размера</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="87"/>
        <source>the archive unpacks to more than %1</source>
        <translation>архив распаковывается более чем в %1</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="91"/>
        <source>The update was refused: %1. Nothing was installed.</source>
        <translation>Обновление отклонено: %1. Ничего не установлено.</translation>
    </message>
    <message>
        <location filename="../update/gui/refusal_text.cpp" line="97"/>
        <source>These files of the update were left out, as Windows or Qt could load or run them from the program&apos;s folder; the update goes on without them:

%1</source>
        <translation>Эти файлы обновления пропущены, так как Windows или Qt могли бы загрузить или запустить их из папки программы; обновление продолжается без них:

%1</translation>
    </message>
</context>
<context>
    <name>quorvane::update::TCopyForm</name>
    <message>
        <source>Continue</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <location filename="../update/gui/Copyfrm.cpp" line="22"/>
        <source>Completing database update</source>
        <translation>Завершение обновления базы данных</translation>
    </message>
    <message>
        <location filename="../update/gui/Copyfrm.cpp" line="28"/>
        <source>Please check that all Quorvane modules are closed and press &quot;Continue&quot;</source>
        <translation>Убедитесь, что все модули Quorvane закрыты, и нажмите &quot;Продолжить&quot;</translation>
    </message>
    <message>
        <source>&amp;Continue  &gt;&gt;</source>
        <translation>&amp;Продолжить  &gt;&gt;</translation>
    </message>
    <message>
        <source>C&amp;ancel</source>
        <translation>Отм&amp;ена</translation>
    </message>
    <message>
        <location filename="../update/gui/Copyfrm.cpp" line="87"/>
        <source>Can&apos;t continue with update. Please close all @Quorvane modules before.</source>
        <translation>Невозможно продолжить обновление. Сначала закройте все модули @Quorvane.</translation>
    </message>
    <message>
        <location filename="../update/gui/Copyfrm.cpp" line="98"/>
        <source>The new data file is installed, but the update could not be recorded (%1). Press &quot;Continue  &gt;&gt;&quot; to record it; the data file is written again with it.</source>
        <translation>Новый файл данных установлен, но обновление не удалось записать (%1). Нажмите &quot;Продолжить  &gt;&gt;&quot;, чтобы записать его; файл данных при этом будет записан ещё раз.</translation>
    </message>
    <message>
        <location filename="../update/gui/Copyfrm.cpp" line="105"/>
        <source>Database update has been successfully completed</source>
        <translation>Обновление базы данных успешно завершено</translation>
    </message>
    <message>
        <location filename="../update/gui/Copyfrm.cpp" line="62"/>
        <source>The data file %1 is damaged: writing it stopped midway (%2). The downloaded update is kept. Make room on the disk or close the Quorvane modules, then press &quot;Continue  &gt;&gt;&quot; to write it again.</source>
        <translation>Файл данных %1 повреждён: запись прервалась на середине (%2). Загруженное обновление сохранено. Освободите место на диске или закройте модули Quorvane и нажмите «Продолжить  &gt;&gt;», чтобы записать его снова.</translation>
    </message>
    <message>
        <location filename="../update/gui/Copyfrm.cpp" line="77"/>
        <source>The disk is full: there is no room for the new data file in %1. The installed data is unchanged. Make room on that disk, then press &quot;Continue  &gt;&gt;&quot; again.</source>
        <translation>Диск заполнен: в папке %1 нет места для нового файла данных. Установленные данные не изменены. Освободите место на этом диске и снова нажмите «Продолжить  &gt;&gt;».</translation>
    </message>
</context>
<context>
    <name>quorvane::update::TUpdateForm</name>
    <message>
        <source>Download progress</source>
        <translation>Ход загрузки</translation>
    </message>
    <message>
        <source>Available updates</source>
        <translation>Доступные обновления</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="121"/>
        <source>Database update - new data available</source>
        <translation>Обновление базы данных - доступны новые данные</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="136"/>
        <source>There are several types of updates:</source>
        <translation>Существует несколько типов обновлений:</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="137"/>
        <source>Usual (current)</source>
        <translation>Обычное (текущее)</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="138"/>
        <source>- can be downloaded using this tool</source>
        <translation>- можно загрузить с помощью этой программы</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="139"/>
        <source>Critical</source>
        <translation>Критическое</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="140"/>
        <source>- requires software to be downloaded from the website and installed over current version</source>
        <translation>- требуется загрузить программу с сайта и установить поверх текущей версии</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="143"/>
        <source>New version</source>
        <translation>Новая версия</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="144"/>
        <source>- new version with new featers. Should be downloaded from the website and installed over current version </source>
        <translation>- новая версия с новыми возможностями. Загрузите её с сайта и установите поверх текущей версии </translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="147"/>
        <source>Current version date is</source>
        <translation>Дата текущей версии</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="155"/>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="155"/>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="155"/>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Обновить</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Отм&amp;ена</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="306"/>
        <source>Can&apos;t connect to server</source>
        <translation>Не удается подключиться к серверу</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="109"/>
        <source>The updater needs administrator rights: writing %1 was refused. Nothing was installed. Close it and start it again with &quot;Run as administrator&quot;.</source>
        <translation>Программе обновления нужны права администратора: запись в %1 запрещена. Ничего не установлено. Закройте её и запустите снова командой «Запуск от имени администратора».</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="232"/>
        <source>Another copy of the updater is updating in %1. Let it finish; nothing was changed here.</source>
        <translation>Другая копия программы обновления уже обновляет %1. Дождитесь её окончания; здесь ничего не изменено.</translation>
    </message>
    <message>
        <location filename="../update/gui/Updatefrm.cpp" line="341"/>
        <source>These files of the update could not be written to %1 and were left out; the update goes on without them:

%2</source>
        <translation>Эти файлы обновления не удалось записать в %1, они пропущены; обновление продолжается без них:

%2</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>КБ</translation>
    </message>
    <message>
        <source>%1 of %2 %3</source>
        <translation>%1 из %2 %3</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 MB/s</source>
        <translation>%1 МБ/с</translation>
    </message>
    <message>
        <source>%1 KB/s</source>
        <translation>%1 КБ/с</translation>
    </message>
    <message>
        <source>about %1 s left</source>
        <translation>осталось около %1 с</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>осталось около %1 мин</translation>
    </message>
</context>
<context>
    <name>GuardedApplication</name>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>%2: &quot;%1&quot;</source>
        <translation>%2: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Cannot open file (%1)</source>
        <translation>Не удаётся открыть файл (%1)</translation>
    </message>
    <message>
        <source>Cannot open file (it is a folder)</source>
        <translation>Не удаётся открыть файл (это папка)</translation>
    </message>
    <message>
        <source>Cannot open file for writing (%1)</source>
        <translation>Не удаётся открыть файл для записи (%1)</translation>
    </message>
    <message>
        <source>Cannot read file</source>
        <translation>Не удаётся прочитать файл</translation>
    </message>
    <message>
        <source>Cannot read file (%1)</source>
        <translation>Не удаётся прочитать файл (%1)</translation>
    </message>
    <message>
        <source>%2 &quot;%1&quot;</source>
        <translation>%2 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Cannot create file (%1)</source>
        <translation>Не удаётся создать файл (%1)</translation>
    </message>
    <message>
        <source>Cannot write file (%1)</source>
        <translation>Не удаётся записать файл (%1)</translation>
    </message>
    <message>
        <source>Cannot replace file (%1)</source>
        <translation>Не удаётся заменить файл (%1)</translation>
    </message>
    <message>
        <source>Cannot replace file by &quot;%1&quot; (%2)</source>
        <translation>Не удаётся заменить файл файлом &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>Cannot delete file (%1)</source>
        <translation>Не удаётся удалить файл (%1)</translation>
    </message>
    <message>
        <source>Cannot copy file (%1)</source>
        <translation>Не удаётся скопировать файл (%1)</translation>
    </message>
    <message>
        <source>Cannot create a file beside (%1)</source>
        <translation>Не удаётся создать файл рядом с ним (%1)</translation>
    </message>
    <message>
        <source>Cannot remove file after moving it (%1)</source>
        <translation>Не удаётся удалить файл после его переноса (%1)</translation>
    </message>
    <message>
        <source>Cannot tell the room on its disk (%1)</source>
        <translation>Не удаётся узнать свободное место на его диске (%1)</translation>
    </message>
    <message>
        <source>Not enough room on the disk to write it (%1 bytes needed, %2 free)</source>
        <translation>На диске недостаточно места для записи (нужно байт: %1, свободно: %2)</translation>
    </message>
    <message>
        <source>Cannot change to folder (%1)</source>
        <translation>Не удаётся перейти в папку (%1)</translation>
    </message>
    <message>
        <source>It could not be read at start and is not saved while the program runs</source>
        <translation>Его не удалось прочитать при запуске, и он не сохраняется, пока программа работает</translation>
    </message>
    <message>
        <source>HTTP error: %1</source>
        <translation>Ошибка HTTP: %1</translation>
    </message>
    <message>
        <source>HTTP error: %1 (no content)</source>
        <translation>Ошибка HTTP: %1 (нет содержимого)</translation>
    </message>
    <message>
        <source>HTTP error: %1 (no page to follow)</source>
        <translation>Ошибка HTTP: %1 (нет страницы для перехода)</translation>
    </message>
    <message>
        <source>Read timed out: no data for %1 ms</source>
        <translation>Время ожидания истекло: нет данных в течение %1 мс</translation>
    </message>
    <message>
        <source>Timed out: the request took longer than %1 ms</source>
        <translation>Время ожидания истекло: запрос длился дольше %1 мс</translation>
    </message>
    <message>
        <source>Cannot write the downloaded data to the file</source>
        <translation>Не удаётся записать загруженные данные в файл</translation>
    </message>
    <message>
        <source>HTTP request failed: %1</source>
        <translation>Запрос HTTP не выполнен: %1</translation>
    </message>
    <message>
        <source>The transfer was cancelled</source>
        <translation>Передача отменена</translation>
    </message>
    <message>
        <source>The answer was not the one asked for</source>
        <translation>Ответ оказался не тем, что запрашивался</translation>
    </message>
    <message>
        <source>The answer is longer than %1 bytes</source>
        <translation>Ответ длиннее %1 байт</translation>
    </message>
    <message>
        <source>%1 %2 refused: %3</source>
        <translation>%1 %2 отклонён: %3</translation>
    </message>
    <message>
        <source>%1 %2: %3</source>
        <translation>%1 %2: %3</translation>
    </message>
    <message>
        <source>SMTP message: %1</source>
        <translation>SMTP, письмо: %1</translation>
    </message>
    <message>
        <source>SMTP %1: a reply of more than %2 lines</source>
        <translation>SMTP %1: ответ длиннее %2 строк</translation>
    </message>
    <message>
        <source>POP3 LIST: a listing of more than %1 lines</source>
        <translation>POP3 LIST: список длиннее %1 строк</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 мин</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 мс</translation>
    </message>
    <message>
        <source>Cut off: the exchange took longer than %1</source>
        <translation>Прервано: обмен длился дольше %1</translation>
    </message>
    <message>
        <source>Timed out waiting for the server (%1)</source>
        <translation>Истекло время ожидания ответа сервера (%1)</translation>
    </message>
    <message>
        <source>A reply line longer than %1 bytes</source>
        <translation>Строка ответа длиннее %1 байт</translation>
    </message>
    <message>
        <source>Cannot create a network connection</source>
        <translation>Не удаётся создать сетевое соединение</translation>
    </message>
    <message>
        <source>Cannot connect to %1:%2: %3</source>
        <translation>Не удаётся подключиться к %1:%2: %3</translation>
    </message>
    <message>
        <source>Connection lost while sending: %1</source>
        <translation>Соединение потеряно во время отправки: %1</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>Сервер закрыл соединение</translation>
    </message>
    <message>
        <source>%1 contains a control character</source>
        <translation>%1 содержит управляющий символ</translation>
    </message>
    <message>
        <source>The SMTP server &quot;%1&quot; is not a host name or address</source>
        <translation>SMTP-сервер &quot;%1&quot; не является именем узла или адресом</translation>
    </message>
    <message>
        <source>A log-in needs STARTTLS or SSL/TLS; the password is never sent in the clear</source>
        <translation>Для входа нужен STARTTLS или SSL/TLS; пароль никогда не передаётся открытым текстом</translation>
    </message>
    <message>
        <source>SMTP RCPT TO refused: the message has no recipient</source>
        <translation>SMTP RCPT TO отклонён: у письма нет получателя</translation>
    </message>
    <message>
        <source>SMTP failed: cut off: the exchange took longer than %1</source>
        <translation>Ошибка SMTP: прервано, обмен длился дольше %1</translation>
    </message>
    <message>
        <source>the server does not offer STARTTLS; nothing was sent: %1</source>
        <translation>сервер не предлагает STARTTLS; ничего не отправлено: %1</translation>
    </message>
    <message>
        <source>the server's certificate failed verification: %1</source>
        <translation>сертификат сервера не прошёл проверку: %1</translation>
    </message>
    <message>
        <source>the trusted certificates could not be read: %1</source>
        <translation>не удаётся прочитать доверенные сертификаты: %1</translation>
    </message>
    <message>
        <source>the server refused the log-in: %1</source>
        <translation>сервер отклонил вход: %1</translation>
    </message>
    <message>
        <source>SMTP failed: %1</source>
        <translation>Ошибка SMTP: %1</translation>
    </message>
    <message>
        <source>Cannot open registry key %1 (%2)</source>
        <translation>Не удаётся открыть раздел реестра %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot create registry key %1 (%2)</source>
        <translation>Не удаётся создать раздел реестра %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read value &quot;%1&quot; of registry key %2 (%3)</source>
        <translation>Не удаётся прочитать значение &quot;%1&quot; раздела реестра %2 (%3)</translation>
    </message>
    <message>
        <source>Cannot write value &quot;%1&quot; of registry key %2 (%3)</source>
        <translation>Не удаётся записать значение &quot;%1&quot; раздела реестра %2 (%3)</translation>
    </message>
    <message>
        <source>Cannot delete value &quot;%1&quot; of registry key %2 (%3)</source>
        <translation>Не удаётся удалить значение &quot;%1&quot; раздела реестра %2 (%3)</translation>
    </message>
    <message>
        <source>Value &quot;%1&quot; of registry key %2 is not a string</source>
        <translation>Значение &quot;%1&quot; раздела реестра %2 не является строкой</translation>
    </message>
    <message>
        <source>Registry key %1 does not exist</source>
        <translation>Раздел реестра %1 не существует</translation>
    </message>
    <message>
        <source>Registry key &quot;%1&quot; does not exist in %2</source>
        <translation>Раздел реестра &quot;%1&quot; не существует в %2</translation>
    </message>
    <message>
        <source>Cannot open the registry lock file %1 (%2)</source>
        <translation>Не удаётся открыть файл блокировки реестра %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot lock the registry store %1 (%2)</source>
        <translation>Не удаётся заблокировать хранилище реестра %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read the registry store file %1 (%2)</source>
        <translation>Не удаётся прочитать файл хранилища реестра %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot read the registry store file %1</source>
        <translation>Не удаётся прочитать файл хранилища реестра %1</translation>
    </message>
    <message>
        <source>The registry store file %1 is damaged (%2)</source>
        <translation>Файл хранилища реестра %1 повреждён (%2)</translation>
    </message>
    <message>
        <source>Cannot create the registry store folder %1 (%2)</source>
        <translation>Не удаётся создать папку хранилища реестра %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot write the registry store file %1 (%2)</source>
        <translation>Не удаётся записать файл хранилища реестра %1 (%2)</translation>
    </message>
    <message>
        <source>No folder for the registry store: set QUORVANE_REGISTRY_DIR, XDG_CONFIG_HOME or HOME</source>
        <translation>Нет папки для хранилища реестра: задайте QUORVANE_REGISTRY_DIR, XDG_CONFIG_HOME или HOME</translation>
    </message>
    <message>
        <source>The update site (QUORVANE_UPDATE_SITE; on Windows HKEY_LOCAL_MACHINE\SOFTWARE\Tellarin UpdateSite) must start with http:// or https://: &quot;%1&quot;</source>
        <translation>Адрес сайта обновлений (QUORVANE_UPDATE_SITE; в Windows HKEY_LOCAL_MACHINE\SOFTWARE\Tellarin UpdateSite) должен начинаться с http:// или https://: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The proxy port &quot;%1&quot; in &quot;%2&quot; is not an integer</source>
        <translation>Порт прокси &quot;%1&quot; в &quot;%2&quot; не является целым числом</translation>
    </message>
    <message>
        <source>Cannot open the archive &quot;%1&quot;: %2</source>
        <translation>Не удаётся открыть архив &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Cannot read the entry &quot;%1&quot;: %2</source>
        <translation>Не удаётся прочитать элемент &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>The entry &quot;%1&quot; is damaged: %2</source>
        <translation>Элемент &quot;%1&quot; повреждён: %2</translation>
    </message>
    <message>
        <source>The entry &quot;%1&quot; is longer than it says</source>
        <translation>Элемент &quot;%1&quot; длиннее, чем указано</translation>
    </message>
    <message>
        <source>The password cannot be stored: its character %1 would break the settings file; choose another character</source>
        <translation>Пароль нельзя сохранить: его символ %1 нарушил бы файл настроек; выберите другой символ</translation>
    </message>
    <message>
        <source>Line %1 of the settings holds a line break and cannot be stored</source>
        <translation>Строка %1 настроек содержит перевод строки и не может быть сохранена</translation>
    </message>
    <message>
        <source>The password of the mail server log-in holds a character that cannot be stored. Please choose a password without it.</source>
        <translation>Пароль входа на почтовый сервер содержит символ, который нельзя сохранить. Выберите пароль без него.</translation>
    </message>
    <message>
        <source>The rules file has no size line: &quot;%1&quot;</source>
        <translation>В файле правил нет строки размера: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The rules file gives no usable size: &quot;%1&quot;</source>
        <translation>Файл правил не указывает пригодный размер: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The rules file has %1 columns instead of %2: &quot;%3&quot;</source>
        <translation>В файле правил %1 столбцов вместо %2: &quot;%3&quot;</translation>
    </message>
    <message>
        <source>%2; kept as &quot;%1.bad&quot;</source>
        <translation>%2; копия сохранена как &quot;%1.bad&quot;</translation>
    </message>
    <message>
        <source>Nothing was cleaned: the cleaner looks for the suite's modules in the folder above its working directory, and %1 has none. Start the cleaner from its own folder inside the suite folder.</source>
        <translation>Ничего не очищено: программа очистки ищет модули пакета в папке над своей рабочей папкой, а в %1 их нет. Запустите программу очистки из её собственной папки внутри папки пакета.</translation>
    </message>
</context>
</TS>
