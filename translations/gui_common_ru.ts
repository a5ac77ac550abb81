<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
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
    <message>
        <source>Cannot find the program file (%1)</source>
        <translation>Не удаётся найти файл программы (%1)</translation>
    </message>
    <message>
        <source>Cannot read the current folder (%1)</source>
        <translation>Не удаётся прочитать текущую папку (%1)</translation>
    </message>
    <message>
        <source>Cannot find the system directory (%1)</source>
        <translation>Не удаётся найти системную папку (%1)</translation>
    </message>
    <message>
        <source>Cannot find the all-users application data folder</source>
        <translation>Не удаётся найти папку данных программ для всех пользователей</translation>
    </message>
    <message>
        <source>The last project folder holds a line break</source>
        <translation>Последняя папка проектов содержит перевод строки</translation>
    </message>
    <message>
        <source>QUORVANE_SCRAMBLE_KEY must be exactly 16 printable ASCII characters (it has %1 bytes)</source>
        <translation>QUORVANE_SCRAMBLE_KEY должен состоять ровно из 16 печатных символов ASCII (в нём %1 байт)</translation>
    </message>
    <message>
        <source>QUORVANE_SCRAMBLE_KEY must be exactly 16 printable ASCII characters (it has %1 bytes, not all printable)</source>
        <translation>QUORVANE_SCRAMBLE_KEY должен состоять ровно из 16 печатных символов ASCII (в нём %1 байт, не все печатные)</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Недостаточно памяти</translation>
    </message>
</context>
</TS>
