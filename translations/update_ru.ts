<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>quorvane::update::TCopyForm</name>
    <message>
        <source>Completing database update</source>
        <translation>Завершение обновления базы данных</translation>
    </message>
    <message>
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
        <source>Can&apos;t continue with update. Please close all @Quorvane modules before.</source>
        <translation>Невозможно продолжить обновление. Сначала закройте все модули @Quorvane.</translation>
    </message>
    <message>
        <source>Database update has been successfully completed</source>
        <translation>Обновление базы данных успешно завершено</translation>
    </message>
    <message>
        <source>The data file %1 is damaged: writing it stopped midway (%2). The downloaded update is kept. Make room on the disk or close the Quorvane modules, then press &quot;Continue  &gt;&gt;&quot; to write it again.</source>
        <translation>Файл данных %1 повреждён: запись прервалась на середине (%2). Загруженное обновление сохранено. Освободите место на диске или закройте модули Quorvane и нажмите «Продолжить  &gt;&gt;», чтобы записать его снова.</translation>
    </message>
    <message>
        <source>The disk is full: there is no room for the new data file in %1. The installed data is unchanged. Make room on that disk, then press &quot;Continue  &gt;&gt;&quot; again.</source>
        <translation>Диск заполнен: в папке %1 нет места для нового файла данных. Установленные данные не изменены. Освободите место на этом диске и снова нажмите «Продолжить  &gt;&gt;».</translation>
    </message>
</context>
<context>
    <name>quorvane::update::TUpdateForm</name>
    <message>
        <source>Database update - new data available</source>
        <translation>Обновление базы данных - доступны новые данные</translation>
    </message>
    <message>
        <source>There are several types of updates:</source>
        <translation>Существует несколько типов обновлений:</translation>
    </message>
    <message>
        <source>Usual (current)</source>
        <translation>Обычное (текущее)</translation>
    </message>
    <message>
        <source>- can be downloaded using this tool</source>
        <translation>- можно загрузить с помощью этой программы</translation>
    </message>
    <message>
        <source>Critical</source>
        <translation>Критическое</translation>
    </message>
    <message>
        <source>- requires software to be downloaded from the website and installed over current version</source>
        <translation>- требуется загрузить программу с сайта и установить поверх текущей версии</translation>
    </message>
    <message>
        <source>New version</source>
        <translation>Новая версия</translation>
    </message>
    <message>
        <source>- new version with new featers. Should be downloaded from the website and installed over current version </source>
        <translation>- новая версия с новыми возможностями. Загрузите её с сайта и установите поверх текущей версии </translation>
    </message>
    <message>
        <source>Current version date is</source>
        <translation>Дата текущей версии</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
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
        <source>Can&apos;t connect to server</source>
        <translation>Не удается подключиться к серверу</translation>
    </message>
    <message>
        <source>The updater needs administrator rights: writing %1 was refused. Nothing was installed. Close it and start it again with &quot;Run as administrator&quot;.</source>
        <translation>Программе обновления нужны права администратора: запись в %1 запрещена. Ничего не установлено. Закройте её и запустите снова командой «Запуск от имени администратора».</translation>
    </message>
    <message>
        <source>Another copy of the updater is updating in %1. Let it finish; nothing was changed here.</source>
        <translation>Другая копия программы обновления уже обновляет %1. Дождитесь её окончания; здесь ничего не изменено.</translation>
    </message>
    <message>
        <source>These files of the update could not be written to %1 and were left out; the update goes on without them:

%2</source>
        <translation>Эти файлы обновления не удалось записать в %1, они пропущены; обновление продолжается без них:

%2</translation>
    </message>
</context>
</TS>

