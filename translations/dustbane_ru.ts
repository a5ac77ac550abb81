<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>quorvane::dustbane::TMainForm</name>
    <message>
        <source>Progress</source>
        <translation>Ход работы</translation>
    </message>
    <message>
        <source>Each folder&apos;s share</source>
        <translation>Доля каждой папки</translation>
    </message>
    <message>
        <source>Files a sweep would delete</source>
        <translation>Файлы, которые будут удалены</translation>
    </message>
    <message>
        <source>%1Mb</source>
        <translation>%1 МБ</translation>
    </message>
    <message>
        <source>Quorvane files cleaner</source>
        <translation>Очистка файлов Quorvane</translation>
    </message>
    <message>
        <source>This tool will delete all unnecessary and outdated Quorvane files. Please close all the modules before continue</source>
        <translation>Эта программа удалит все ненужные и устаревшие файлы Quorvane. Перед продолжением закройте все модули</translation>
    </message>
    <message>
        <source>Total files:</source>
        <translation>Файлов:</translation>
    </message>
    <message>
        <source>Disk space:</source>
        <translation>На диске:</translation>
    </message>
    <message>
        <source>  &amp;Start   </source>
        <translation>  &amp;Старт   </translation>
    </message>
    <message>
        <source> S&amp;top     </source>
        <translation> С&amp;топ     </translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>Not deleted:</source>
        <translation>Не удалено:</translation>
    </message>
    <message>
        <source>Not read:</source>
        <translation>Недоступно:</translation>
    </message>
    <message>
        <source>Items found but not deleted (in use, read-only, or changed during the sweep); they stay in the lists</source>
        <translation>Найдено, но не удалено (занято, только для чтения или изменилось во время очистки); остаётся в списках</translation>
    </message>
    <message>
        <source>Folders that could not be read (no access, or a path too long); what they hold was neither counted nor deleted</source>
        <translation>Папки, которые не удалось прочитать (нет доступа или слишком длинный путь); их содержимое не подсчитано и не удалено</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Просмотр</translation>
    </message>
    <message>
        <source>Find what Start would delete, and list it, largest first; nothing is deleted</source>
        <translation>Найти то, что удалит «Старт», и показать списком, самые большие первыми; ничего не удаляется</translation>
    </message>
    <message>
        <source>The sweep has finished, but its list %1 could not be written: %2
%3</source>
        <translation>Очистка завершена, но её список %1 записать не удалось: %2
%3</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n files, %1 MB, from the modules&apos; folders? They cannot be restored.</source>
        <translation>
            <numerusform>Удалить %n файл (%1 МБ) из папок модулей? Восстановить его будет нельзя.</numerusform>
            <numerusform>Удалить %n файла (%1 МБ) из папок модулей? Восстановить их будет нельзя.</numerusform>
            <numerusform>Удалить %n файлов (%1 МБ) из папок модулей? Восстановить их будет нельзя.</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Отмена</translation>
    </message>
    <message>
        <source>Don&apos;t &amp;ask again</source>
        <translation>&amp;Больше не спрашивать</translation>
    </message>
    <message>
        <source>The choice not to be asked again could not be kept: %1</source>
        <translation>Не удалось запомнить, что больше не нужно спрашивать: %1</translation>
    </message>
</context>
<context>
    <name>quorvane::dustbane::PreviewFilesModel</name>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
</context>
<context>
    <name>quorvane::dustbane::FolderSharesModel</name>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Файлов</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Доля</translation>
    </message>
</context>
</TS>
