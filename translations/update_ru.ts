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
</TS>
