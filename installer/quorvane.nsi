; Installer of the suite's support programs: timekeep, update and dustbane,
; each in its own folder under the suite folder, as the suite lays them out.
;
; Made by scripts/windows-installer, which passes on the command line:
;   VERSION        the project's version (x.y.z)
;   OUTFILE        the installer to write
;   INSTALL_LIST   an include with the SetOutPath/File lines of every file
;   REMOVE_LIST    an include with the Delete/RMDir lines for the same files
;   SHIPPED_LIST   an include with IsShipped, which tells those files' names
;
; The uninstaller removes exactly what the installer wrote, file by file, and
; then only the folders that became empty: the programs keep the user's
; rules, logs, reports and settings in their own folders, and the suite
; folder holds the suite's modules.
;
; A folder that holds programs an administrator runs (update asks for
; elevation, the uninstaller runs elevated) must not be writable by every
; user, or anyone could leave a DLL there for it to load. Under Program Files
; Windows' own rights see to that, and the programs that run as the user keep
; their files in the user's VirtualStore copy of their folder, as the 32-bit
; modules do. Elsewhere (C:\Quorvane, say) the suite folder inherits the
; drive root's rights, where every user may modify: ProtectSuiteFolder
; below takes those away wherever a program of ours lies, and our programs
; keep each user's files in a store of the user's own there.
;
; While a program of the suite runs (a process whose image is one of the
; suite folder's programs), neither the installer nor the uninstaller
; touches a file: old and new DLLs are never mixed. Silent, they wait up to
; half a minute and then end with exit code 5. The programs' mutexes
; ("Quorvane.<name>") are no proof: any user's program may make one.
;
; Before the first file is copied, the folders get their rights, and the
; program folders lose every file that could run as code there and that the
; installer does not write again: a file a user left in a reused folder must
; not lie beside the elevated updater.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; Each program folder carries its own copy of the Qt libraries: a dictionary
; larger than one copy lets the solid block store them once.
SetCompressorDictSize 64

!include "LogicLib.nsh"
!include "MUI2.nsh"

!define PRODUCT "Quorvane support programs"
!define START_MENU "$SMPROGRAMS\Quorvane"
!define UNINSTALLER "quorvane-support-uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane support programs"
; Where timekeep registers itself to start at logon, for the user who asked.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Quorvane timekeep"
; The exit code of a silent run that found the programs still running.
!define EXIT_PROGRAMS_RUNNING 5
!define SILENT_WAIT_SECONDS 30
; Well-known SIDs, the same in every language of Windows.
!define SID_ADMINISTRATORS "*S-1-5-32-544"
!define SID_SYSTEM "*S-1-5-18"
!define SID_USERS "*S-1-5-32-545"
!define SID_AUTHENTICATED_USERS "*S-1-5-11"
; A folder only administrators may change, with all it holds.
!define READ_AND_RUN_FOR_USERS "/inheritance:r /grant:r ${SID_ADMINISTRATORS}:(OI)(CI)F ${SID_SYSTEM}:(OI)(CI)F ${SID_USERS}:(OI)(CI)RX"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; The suite's modules are 32-bit programs, so the suite lives in the 32-bit
; program folder; the directory page lets the user point at another one.
; An upgrade offers the folder of the installation before (.onInit).
InstallDir "$PROGRAMFILES32\Quorvane"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" ""

!define MUI_ABORTWARNING
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(DirectoryText)"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString DirectoryText ${LANG_ENGLISH} "Choose the Quorvane suite folder, the one that holds the folders of the suite's modules. The scheduler, the database updater and the files cleaner go into folders of their own inside it ($\"timekeep$\", $\"update$\" and $\"dustbane$\")."
LangString ProgramsRunning ${LANG_ENGLISH} "A Quorvane program is running: $0. Close the scheduler, the database updater and the files cleaner (the scheduler from its tray menu, Exit), then choose Retry."
LangString ProgramsRunning ${LANG_RUSSIAN} "Запущена программа Quorvane: $0. Закройте планировщик, программу обновления базы и очистку файлов (планировщик - через меню в области уведомлений, Выход), затем нажмите Повтор."
LangString ProgramsStillRunning ${LANG_ENGLISH} "A Quorvane program is still running ($0); nothing was changed."
LangString ProgramsStillRunning ${LANG_RUSSIAN} "Программа Quorvane всё ещё запущена ($0); ничего не изменено."
LangString ProtectingFolder ${LANG_ENGLISH} "The suite folder lies outside Program Files: only administrators may change it and the folders of the scheduler, the updater and the files cleaner, whose files each user keeps in a store of their own; users may change the modules' folders and the scheduler's reports folder."
LangString ProtectingFolder ${LANG_RUSSIAN} "Папка пакета находится вне Program Files: изменять её и папки планировщика, программы обновления и очистки файлов могут только администраторы, а свои файлы этих программ каждый пользователь хранит в собственном хранилище; пользователи могут изменять папки модулей и папку отчётов планировщика."
LangString FolderProtectedByWindows ${LANG_ENGLISH} "The suite folder lies in a folder that Windows protects; its rights stay as Windows gives them."
LangString FolderProtectedByWindows ${LANG_RUSSIAN} "Папка пакета находится в папке, которую защищает Windows; её права остаются такими, как их задаёт Windows."
LangString RightsNotSet ${LANG_ENGLISH} "The rights of the suite folder could not be set (icacls exit codes)"
LangString RightsNotSet ${LANG_RUSSIAN} "Не удалось задать права папки пакета (коды завершения icacls)"
LangString RemovedCode ${LANG_ENGLISH} "Removed $R9, which the installer does not ship: it could run as code beside the programs."
LangString RemovedCode ${LANG_RUSSIAN} "Удалён файл $R9, которого нет в установке: он мог бы выполниться как код рядом с программами."
LangString CodeNotRemoved ${LANG_ENGLISH} "$R9 could not be removed; it could run as code beside the programs, so nothing is installed. Remove it and run the installer again."
LangString CodeNotRemoved ${LANG_RUSSIAN} "Не удалось удалить $R9; он мог бы выполниться как код рядом с программами, поэтому ничего не установлено. Удалите его и запустите установку снова."
LangString DirectoryText ${LANG_RUSSIAN} "Выберите папку пакета Quorvane, в которой лежат папки его модулей. Планировщик, программа обновления базы и очистка файлов будут установлены в свои папки внутри неё ($\"timekeep$\", $\"update$\" и $\"dustbane$\")."

;  --- The programs running --------------------------------------------------

; $R8: the long form of the path in $R8, when it has one.
!macro LONG_FORM
    System::Call 'kernel32::GetLongPathNameW(w R8, w .R9, i ${NSIS_MAX_STRLEN}) i .R7'
    ${If} $R7 > 0
    ${AndIf} $R7 < ${NSIS_MAX_STRLEN}
        StrCpy $R8 $R9
    ${EndIf}
!macroend

; $0: NAME when $R8, a running process's image, is that program in the
; suite folder $R0 (both in their long forms; paths compare without case).
!macro SUITE_PROGRAM NAME
    ${If} $0 == ""
    ${AndIf} $R8 == "$R0\${NAME}\${NAME}.exe"
        StrCpy $0 "${NAME}"
    ${EndIf}
!macroend

!macro WAIT_FOR_PROGRAMS un
; $0: the first program of the suite that runs, or "". Told by the image
; path of each process the system lists, which only a program started from
; the suite folder's own file has.
Function ${un}RunningProgram
    Push $R0
    Push $R1
    Push $R2
    Push $R3
    Push $R4
    Push $R5
    Push $R6
    Push $R7
    Push $R8
    Push $R9
    StrCpy $0 ""
    GetFullPathName $R8 "$INSTDIR"
    !insertmacro LONG_FORM
    StrCpy $R0 $R8
    ; Room for 16384 process ids of four bytes.
    System::Alloc 65536
    Pop $R1
    System::Call 'kernel32::K32EnumProcesses(p R1, i 65536, *i .R2) i .R3'
    ${If} $R3 != 0
        IntOp $R2 $R2 / 4
        StrCpy $R3 0
        ${DoWhile} $R3 < $R2
            IntOp $R4 $R3 * 4
            IntPtrOp $R4 $R1 + $R4
            System::Call '*$R4(i .R5)'
            ; PROCESS_QUERY_LIMITED_INFORMATION: granted for other users'
            ; processes too.
            System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i R5) p .R6'
            ${If} $R6 != 0
                System::Call 'kernel32::QueryFullProcessImageNameW(p R6, i 0, w .R8, *i ${NSIS_MAX_STRLEN}) i .R7'
                System::Call 'kernel32::CloseHandle(p R6)'
                ${If} $R7 != 0
                    !insertmacro LONG_FORM
                    !insertmacro SUITE_PROGRAM "timekeep"
                    !insertmacro SUITE_PROGRAM "update"
                    !insertmacro SUITE_PROGRAM "dustbane"
                ${EndIf}
            ${EndIf}
            ${If} $0 != ""
                ${ExitDo}
            ${EndIf}
            IntOp $R3 $R3 + 1
        ${Loop}
    ${EndIf}
    System::Free $R1
    Pop $R9
    Pop $R8
    Pop $R7
    Pop $R6
    Pop $R5
    Pop $R4
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd
; Returns once no program of the suite runs. Asks the user to close them;
; Cancel, or a silent run that waited its time, ends without a change.
Function ${un}WaitForPrograms
    StrCpy $4 0
    ${Do}
        Call ${un}RunningProgram
        ${If} $0 == ""
            Return
        ${EndIf}
        ${If} ${Silent}
            ${If} $4 >= ${SILENT_WAIT_SECONDS}
                DetailPrint "$(ProgramsStillRunning)"
                SetErrorLevel ${EXIT_PROGRAMS_RUNNING}
                Quit
            ${EndIf}
            Sleep 1000
            IntOp $4 $4 + 1
        ${Else}
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramsRunning)" IDRETRY retry
            SetErrorLevel ${EXIT_PROGRAMS_RUNNING}
            Quit
        retry:
        ${EndIf}
    ${Loop}
FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAMS ""
!insertmacro WAIT_FOR_PROGRAMS "un."

; --- The suite folder's rights ---------------------------------------------

; Skips to the label when $0 (the suite folder, long and short spellings in
; $0 and $1) lies below the folder ROOT.
!macro IF_BELOW ROOT LABEL
    ${If} "${ROOT}" != ""
        GetFullPathName $2 "${ROOT}"
        StrLen $3 "$2\"
        StrCpy $4 "$0\" $3
        StrCmp $4 "$2\" ${LABEL}
        GetFullPathName /SHORT $2 "${ROOT}"
        StrLen $3 "$2\"
        StrCpy $4 "$1\" $3
        StrCmp $4 "$2\" ${LABEL}
    ${EndIf}
!macroend

; $5: a special folder (CSIDL) as the system gives it to the programs, which
; judge by the same folders where Windows virtualizes.
!macro SPECIAL_FOLDER CSIDL
    StrCpy $5 ""
    System::Call 'shell32::SHGetSpecialFolderPathW(p 0, w .r5, i ${CSIDL}, i 0)'
!macroend

; Under Program Files (or the Windows folder) the folder has Windows' own
; protected rights. Elsewhere it has taken the drive root's, where every
; signed-in user may modify what lies below. Then users may only read and run
; the suite folder itself, the uninstaller and the folders of our programs:
; the scheduler and the files cleaner keep each user's files in a store of
; the user's own, as under Program Files they keep them in the VirtualStore.
; The scheduler's reports folder, where the modules leave their reports, and
; the modules' own folders keep letting users write, as Windows gives the
; modules no VirtualStore outside Program Files.
;
; Called before the first file is copied: the folders are made here, and
; nothing of ours lies for a moment where users may change it.
Var SuiteRightsSet

; Runs icacls with the arguments; $6 collects the exit codes, $7 is 1 once
; one failed.
!macro ICACLS ARGUMENTS
    nsExec::ExecToLog '"$SYSDIR\icacls.exe" ${ARGUMENTS}'
    Pop $5
    StrCpy $6 "$6 $5"
    ${If} $5 != 0
        StrCpy $7 1
    ${EndIf}
!macroend

Function ProtectSuiteFolder
    StrCpy $SuiteRightsSet ""
    ; Its full names are asked of the system, which knows only a folder
    ; that is there.
    CreateDirectory "$INSTDIR"
    GetFullPathName $0 "$INSTDIR"
    GetFullPathName /SHORT $1 "$INSTDIR"
    !insertmacro SPECIAL_FOLDER 0x2a ; CSIDL_PROGRAM_FILESX86
    !insertmacro IF_BELOW "$5" protected
    !insertmacro SPECIAL_FOLDER 0x26 ; CSIDL_PROGRAM_FILES
    !insertmacro IF_BELOW "$5" protected
    !insertmacro SPECIAL_FOLDER 0x24 ; CSIDL_WINDOWS
    !insertmacro IF_BELOW "$5" protected
    !insertmacro IF_BELOW "$PROGRAMFILES32" protected
    !insertmacro IF_BELOW "$PROGRAMFILES64" protected
    DetailPrint "$(ProtectingFolder)"
    StrCpy $SuiteRightsSet 1
    StrCpy $6 ""
    StrCpy $7 0
    CreateDirectory "$0\update"
    CreateDirectory "$0\timekeep\reports"
    CreateDirectory "$0\dustbane"
    ; Inheritance removed; administrators and SYSTEM may do anything, users
    ; read and run; signed-in users modify only what lies below the folder.
    !insertmacro ICACLS `"$0" ${READ_AND_RUN_FOR_USERS} ${SID_AUTHENTICATED_USERS}:(OI)(CI)(IO)M`
    ; A program folder a user made earlier is still that user's, who could
    ; give themselves its rights back: administrators own it and all below.
    !insertmacro ICACLS `"$0\update" /setowner ${SID_ADMINISTRATORS} /T /C`
    !insertmacro ICACLS `"$0\update" ${READ_AND_RUN_FOR_USERS}`
    !insertmacro ICACLS `"$0\timekeep" /setowner ${SID_ADMINISTRATORS} /T /C`
    !insertmacro ICACLS `"$0\timekeep" ${READ_AND_RUN_FOR_USERS}`
    !insertmacro ICACLS `"$0\dustbane" /setowner ${SID_ADMINISTRATORS} /T /C`
    !insertmacro ICACLS `"$0\dustbane" ${READ_AND_RUN_FOR_USERS}`
    !insertmacro ICACLS `"$0\timekeep\reports" /grant:r ${SID_AUTHENTICATED_USERS}:(OI)(CI)M`
    ${If} $7 != 0
        DetailPrint "$(RightsNotSet) ($6)"
    ${EndIf}
    Return
protected:
    DetailPrint "$(FolderProtectedByWindows)"
FunctionEnd

; The uninstaller, once written, where the suite folder's rights were set.
Function ProtectUninstaller
    ${If} $SuiteRightsSet == 1
        StrCpy $6 ""
        StrCpy $7 0
        GetFullPathName $0 "$INSTDIR"
        !insertmacro ICACLS `"$0\${UNINSTALLER}" /inheritance:r /grant:r ${SID_ADMINISTRATORS}:F ${SID_SYSTEM}:F ${SID_USERS}:RX`
        ${If} $7 != 0
            DetailPrint "$(RightsNotSet) ($6)"
        ${EndIf}
    ${EndIf}
FunctionEnd

; --- Code left in the program folders --------------------------------------

; Removes, below the folder on the stack (a path below $INSTDIR), every file
; a program there could load or run: a DLL, a program, Qt's qt.conf and the
; files the updater takes from its folder (the archive, its part and record,
; the unpacked data file it copies into the system folder). What the
; installer ships is written again right after; anything else is named in
; the details. One that cannot be removed stops the installation.
Function CleanCode
    Exch $R0
    Push $R1
    Push $R2
    Push $R3
    Push $R8
    Push $R9
    FindFirst $R1 $R2 "$INSTDIR\$R0\*.*"
    ${DoWhile} $R2 != ""
        StrCpy $R9 "$R0\$R2"
        System::Call 'kernel32::GetFileAttributesW(w "$INSTDIR\$R9") i .R3'
        ${If} $R2 == "."
        ${OrIf} $R2 == ".."
            ; not its own
        ${ElseIf} $R3 != -1
        ${AndIf} $R3 & 0x400 ; FILE_ATTRIBUTE_REPARSE_POINT
            ; A link or junction leads out of the folder: it goes itself,
            ; and nothing where it leads is touched.
            RMDir "$INSTDIR\$R9"
            Delete "$INSTDIR\$R9"
            ${If} ${FileExists} "$INSTDIR\$R9"
                MessageBox MB_OK|MB_ICONSTOP "$(CodeNotRemoved)" /SD IDOK
                DetailPrint "$(CodeNotRemoved)"
                FindClose $R1
                Abort
            ${EndIf}
            DetailPrint "$(RemovedCode)"
        ${ElseIf} ${FileExists} "$INSTDIR\$R9\*.*"
            Push $R9
            Call CleanCode
        ${Else}
            StrCpy $R3 $R2 "" -4
            ${If} $R3 == ".dll"
            ${OrIf} $R3 == ".exe"
            ${OrIf} $R2 == "qt.conf"
            ${OrIf} $R2 == "qorb.zip"
            ${OrIf} $R2 == "qorb.upd"
            ${OrIf} $R2 == "qorb.zip.part"
            ${OrIf} $R2 == "qorb.zip.part.txt"
                Call IsShipped
                ClearErrors
                SetFileAttributes "$INSTDIR\$R9" NORMAL
                Delete "$INSTDIR\$R9"
                ${If} ${FileExists} "$INSTDIR\$R9"
                    MessageBox MB_OK|MB_ICONSTOP "$(CodeNotRemoved)" /SD IDOK
                    DetailPrint "$(CodeNotRemoved)"
                    FindClose $R1
                    Abort
                ${EndIf}
                ${If} $R8 == ""
                    DetailPrint "$(RemovedCode)"
                ${EndIf}
            ${EndIf}
        ${EndIf}
        FindNext $R1 $R2
    ${Loop}
    FindClose $R1
    Pop $R9
    Pop $R8
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

!include "${SHIPPED_LIST}"

; The suite is 32-bit: what it and this installer keep in HKEY_LOCAL_MACHINE
; lies in the registry the 32-bit programs see.
;
; InstallDirRegKey reads the native registry of a 64-bit installer and
; knows no other, so the folder of the installation before is read here:
; unless /D= names one, the installer offers it again. By now $CMDLINE has
; lost /D= (and $INSTDIR holds it or the default alike), so the process's
; own command line is asked.
Function .onInit
    SetRegView 32
    System::Call 'kernel32::GetCommandLineW() t .r0'
    StrLen $1 $0
    StrCpy $2 0
    ${DoWhile} $2 < $1
        StrCpy $3 $0 4 $2
        ${If} $3 S== " /D="
            Return
        ${EndIf}
        IntOp $2 $2 + 1
    ${Loop}
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
        StrCpy $INSTDIR $0
    ${EndIf}
FunctionEnd

Section "Install"
    SetShellVarContext all
    Call WaitForPrograms
    Call ProtectSuiteFolder
    Push "update"
    Call CleanCode
    Push "timekeep"
    Call CleanCode
    Push "dustbane"
    Call CleanCode
    !include "${INSTALL_LIST}"

    ; Written in the updater's folder, whose rights users cannot change,
    ; and moved beside it: never for a moment with the rights the suite
    ; folder gives what lies below it.
    SetOutPath "$INSTDIR"
    Delete "$INSTDIR\${UNINSTALLER}"
    WriteUninstaller "$INSTDIR\update\${UNINSTALLER}.new"
    ClearErrors
    Rename "$INSTDIR\update\${UNINSTALLER}.new" "$INSTDIR\${UNINSTALLER}"
    ${If} ${Errors}
        Delete "$INSTDIR\update\${UNINSTALLER}.new"
        WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    ${EndIf}
    Call ProtectUninstaller

    ; A shortcut starts its program in the folder that is current when it is
    ; made: update and dustbane take their start folder as their own.
    CreateDirectory "${START_MENU}"
    SetOutPath "$INSTDIR\timekeep"
    CreateShortCut "${START_MENU}\Quorvane Scheduler.lnk" "$INSTDIR\timekeep\timekeep.exe"
    SetOutPath "$INSTDIR\update"
    CreateShortCut "${START_MENU}\Quorvane Database Update.lnk" "$INSTDIR\update\update.exe"
    SetOutPath "$INSTDIR\dustbane"
    CreateShortCut "${START_MENU}\Quorvane Files Cleaner.lnk" "$INSTDIR\dustbane\dustbane.exe"
    SetOutPath "$INSTDIR"
    CreateShortCut "${START_MENU}\Uninstall Quorvane support programs.lnk" \
        "$INSTDIR\${UNINSTALLER}"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\${UNINSTALLER}$\""
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\${UNINSTALLER}$\" /S"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
    SetRegView 32
FunctionEnd

; Removes the user's logon start of timekeep when it starts the timekeep.exe
; this uninstaller removes; one that starts another copy stays. The value is
; the program's path in quotes, perhaps followed by " -min".
Function un.RemoveLogonStart
    ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${If} $0 == ""
        Return
    ${EndIf}
    StrCpy $1 $0 1
    ${If} $1 == '"'
        ; The path ends at the next quote.
        StrLen $2 $0
        StrCpy $3 1
        ${DoWhile} $3 < $2
            StrCpy $1 $0 1 $3
            ${If} $1 == '"'
                ${Break}
            ${EndIf}
            IntOp $3 $3 + 1
        ${Loop}
        IntOp $3 $3 - 1
        StrCpy $1 $0 $3 1
    ${Else}
        StrCpy $1 $0 "" -5
        ${If} $1 == " -min"
            StrCpy $1 $0 -5
        ${Else}
            StrCpy $1 $0
        ${EndIf}
    ${EndIf}
    ; Paths compare without regard to case, and a short (8.3) spelling of
    ; the same file counts as the same.
    StrCpy $2 "$INSTDIR\timekeep\timekeep.exe"
    ${IfNot} $1 == $2
        GetFullPathName /SHORT $3 $1
        GetFullPathName /SHORT $4 $2
        ${If} $3 == ""
        ${OrIf} $3 != $4
            Return
        ${EndIf}
    ${EndIf}
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
FunctionEnd

Section "Uninstall"
    SetShellVarContext all
    Call un.WaitForPrograms
    ; Before timekeep.exe goes, while its short name can still be asked for.
    Call un.RemoveLogonStart
    Delete "${START_MENU}\Quorvane Scheduler.lnk"
    Delete "${START_MENU}\Quorvane Database Update.lnk"
    Delete "${START_MENU}\Quorvane Files Cleaner.lnk"
    Delete "${START_MENU}\Uninstall Quorvane support programs.lnk"
    ; The suite's own shortcuts may share the folder.
    RMDir "${START_MENU}"

    ; Made by the installer outside Program Files; kept while it holds reports.
    RMDir "$INSTDIR\timekeep\reports"
    !include "${REMOVE_LIST}"
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Only when nothing else is left in it.
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
