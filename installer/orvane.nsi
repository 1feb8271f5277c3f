; Orvane's installer: every file of the programs' folder in one folder, the
; command store made by storetool, the registry values the programs and the
; uninstall rely on, Sentrix's first options when it has none, a Start-menu
; group and a Send To entry for Hatchway. Silent with /S (/D=FOLDER chooses
; the folder); its uninstaller is silent with /S too, and /REMOVESTORE
; removes the user's commands (kernel.mdb) as well.
;
; Built by CMake (target "installer", which scripts/package runs) with:
;   VERSION    the product's version, e.g. 2.0.0
;   OUTFILE    the installer to write
;   GENERATED  the folder of files.nsh and first-options.nsh (generate.cmake)
;   STORE_ENV  scripts/store.env, where the database password is read
;   ICON       the program icon
Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"

!define PRODUCT_KEY "Software\Corvel\Orvane\2.0.0"
!define ARP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SENTRIX_OPTIONS_KEY "Software\Corvel\Orvane\Sentrix"

; The password is taken from the scripts' settings file when the installer
; is built; it never stands in this script.
!searchparse /file "${STORE_ENV}" "ORVANE_STORE_PASSWORD=" STORE_KEY

Name "Orvane"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Orvane"
InstallDirRegKey HKLM "${ARP_KEY}" "InstallLocation"
BrandingText "Orvane ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Orvane"
VIAddVersionKey "CompanyName" "Corvel Software"
VIAddVersionKey "FileDescription" "Orvane ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Corvel Software"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var SentrixStopped  ; 1 when the install ended a running Sentrix

!include "${GENERATED}\files.nsh"
!include "${GENERATED}\first-options.nsh"

; Ends a running Sentrix the way Remover does, and waits (with a deadline)
; for its process to end, so that none of its files is still in use.
!macro StopSentrixFunction PREFIX
Function ${PREFIX}StopSentrix
  FindWindow $0 "sentrix"
  StrCmp $0 0 done
  StrCpy $SentrixStopped 1
  System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1)'
  System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2'
  ClearErrors
  SendMessage $0 ${WM_DESTROY} 0 0 $3 /TIMEOUT=10000
  IfErrors close
  StrCmp $2 0 done
  System::Call 'kernel32::WaitForSingleObject(p r2, i 20000)'
close:
  StrCmp $2 0 done
  System::Call 'kernel32::CloseHandle(p r2)'
done:
FunctionEnd
!macroend
!insertmacro StopSentrixFunction ""
!insertmacro StopSentrixFunction "un."

; storetool init with the key on its standard input, so that it never
; stands on a command line. $0: its exit code (-1 when it did not run to
; its end), $1: what it said.
Function InitStore
  InitPluginsDir
  StrCpy $0 -1
  StrCpy $1 ""
  ; What the tool inherits: the read end of a pipe, and a file for its output.
  System::Call '*(i 12, p 0, i 1) p .r9'
  System::Call 'kernel32::CreatePipe(*p .r2, *p .r3, p r9, i 0) i .r4'
  ${If} $4 = 0
    System::Free $9
    StrCpy $1 "no pipe could be made for storetool."
    Return
  ${EndIf}
  System::Call 'kernel32::SetHandleInformation(p r3, i 1, i 0)'
  StrCpy $8 "$PLUGINSDIR\storetool.log"
  System::Call 'kernel32::CreateFileW(w r8, i 0x40000000, i 1, p r9, i 2, i 0x80, p 0) p .r4'
  System::Free $9
  ; STARTUPINFOW: standard handles, hidden.
  System::Call '*(i 68, p 0, p 0, p 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0x101, &i2 0, &i2 0, p 0, p r2, p r4, p r4) p .r5'
  System::Call '*(p 0, p 0, i 0, i 0) p .r6'
  StrCpy $8 "$INSTDIR\storetool.exe"
  StrCpy $9 '"$INSTDIR\storetool.exe" init --key -'
  System::Call 'kernel32::CreateProcessW(w r8, w r9, p 0, p 0, i 1, i 0x08000000, p 0, w "$INSTDIR", p r5, p r6) i .r7'
  System::Call 'kernel32::CloseHandle(p r2)'
  System::Call 'kernel32::CloseHandle(p r4)'
  System::Free $5
  ${If} $7 <> 0
    ; The key as one UTF-8 line; the copy is wiped once written.
    StrCpy $8 "${STORE_KEY}$\n"
    System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w r8, i -1, p 0, i 0, p 0, p 0) i .r4'
    System::Alloc $4
    Pop $9
    System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w r8, i -1, p r9, i r4, p 0, p 0)'
    StrCpy $8 ""
    IntOp $4 $4 - 1
    System::Call 'kernel32::WriteFile(p r3, p r9, i r4, *i .r2, p 0)'
    System::Call 'kernel32::RtlZeroMemory(p r9, i r4)'
    System::Free $9
  ${EndIf}
  System::Call 'kernel32::CloseHandle(p r3)'
  ${If} $7 <> 0
    System::Call '*$6(p .r2, p .r4, i, i)'
    System::Call 'kernel32::WaitForSingleObject(p r2, i 120000) i .r7'
    ${If} $7 = 0
      System::Call 'kernel32::GetExitCodeProcess(p r2, *i .r0)'
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r2)'
    System::Call 'kernel32::CloseHandle(p r4)'
  ${Else}
    StrCpy $1 "storetool.exe could not be started."
  ${EndIf}
  System::Free $6
  ClearErrors
  FileOpen $2 "$PLUGINSDIR\storetool.log" r
  ${IfNot} ${Errors}
    ${Do}
      ClearErrors
      FileRead $2 $4
      ${If} ${Errors}
        ${Break}
      ${EndIf}
      StrCpy $1 "$1$4"
    ${Loop}
    FileClose $2
  ${EndIf}
FunctionEnd

; A Sentrix that the install ended runs again; otherwise a question (no
; finish page: its picture would be NSIS's own artwork), which a silent
; install skips.
Function .onInstSuccess
  StrCmp $SentrixStopped 1 start
  IfSilent done
  MessageBox MB_YESNO|MB_ICONQUESTION "Orvane is installed. Start it now?" IDNO done
start:
  Exec '"$INSTDIR\sentrix.exe"'
done:
FunctionEnd

Section "Orvane" SecMain
  SectionIn RO
  Call StopSentrix
  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; An existing store is kept as it is: a reinstall keeps the user's commands.
  Call InitStore
  DetailPrint "$1"
  ${If} $0 <> 0
    MessageBox MB_OK|MB_ICONSTOP "The command store could not be made ready:$\r$\n$\r$\n$1" /SD IDOK
    SetErrorLevel 2
    Abort "The command store could not be made ready."
  ${EndIf}

  WriteRegStr HKLM "${PRODUCT_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'

  WriteRegStr HKLM "${ARP_KEY}" "DisplayName" "Orvane"
  WriteRegStr HKLM "${ARP_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${ARP_KEY}" "Publisher" "Corvel Software"
  WriteRegStr HKLM "${ARP_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${ARP_KEY}" "DisplayIcon" '"$INSTDIR\sentrix.exe",0'
  WriteRegStr HKLM "${ARP_KEY}" "UninstallString" '"$INSTDIR\remover.exe"'
  WriteRegStr HKLM "${ARP_KEY}" "QuietUninstallString" '"$INSTDIR\remover.exe" /S'
  WriteRegDWORD HKLM "${ARP_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${ARP_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${ARP_KEY}" "EstimatedSize" $0

  WriteRegStr HKCU "${RUN_KEY}" "Orvane" '"$INSTDIR\sentrix.exe" /S'
  Call WriteFirstOptions

  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\Orvane"
  CreateShortCut "$SMPROGRAMS\Orvane\Orvane.lnk" "$INSTDIR\sentrix.exe" "" "$INSTDIR\sentrix.exe" 0
  ${If} ${FileExists} "$INSTDIR\promptor.exe"
    CreateShortCut "$SMPROGRAMS\Orvane\Orvane Prompt.lnk" "$INSTDIR\promptor.exe"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\kernel.exe"
    CreateShortCut "$SMPROGRAMS\Orvane\Orvane Kernel.lnk" "$INSTDIR\kernel.exe"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\maintenance.exe"
    CreateShortCut "$SMPROGRAMS\Orvane\Orvane Maintenance.lnk" "$INSTDIR\maintenance.exe"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\prospects.exe"
    CreateShortCut "$SMPROGRAMS\Orvane\Orvane Prospects.lnk" "$INSTDIR\prospects.exe"
  ${EndIf}
  CreateShortCut "$SMPROGRAMS\Orvane\Uninstall Orvane.lnk" "$INSTDIR\remover.exe"
  SetShellVarContext current
  ${If} ${FileExists} "$INSTDIR\hatchway.exe"
    CreateShortCut "$SENDTO\Orvane Wizard.lnk" "$INSTDIR\hatchway.exe"
  ${EndIf}
SectionEnd

Section "Uninstall"
  Call un.StopSentrix
  ; The user's commands stay unless asked for: /REMOVESTORE, or Yes to the
  ; question (a silent uninstall answers No).
  StrCpy $R1 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/REMOVESTORE" $R2
  ${IfNot} ${Errors}
    StrCpy $R1 1
  ${ElseIf} ${FileExists} "$INSTDIR\kernel.mdb"
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "Remove your commands too (kernel.mdb)?" /SD IDNO IDNO keep
    StrCpy $R1 1
  keep:
  ${EndIf}

  ; Remover, which started this uninstall, may still be on its way out.
  StrCpy $0 0
  ${Do}
    ClearErrors
    Delete "$INSTDIR\remover.exe"
    ${IfNotThen} ${Errors} ${|} ${Break} ${|}
    IntOp $0 $0 + 1
    ${IfThen} $0 >= 40 ${|} ${Break} ${|}
    Sleep 250
  ${Loop}
  ; Only what the installer put there: a file of the user's, and the
  ; folder that holds it, stay. A file still in use goes at the next start.
  !insertmacro UninstallFiles
  Delete "$INSTDIR\uninstall.exe"
  ${If} $R1 = 1
    Delete "$INSTDIR\kernel.mdb"
    Delete "$INSTDIR\kernel.mdb-wal"
    Delete "$INSTDIR\kernel.mdb-shm"
    Delete "$INSTDIR\kernel.mdb-journal"
  ${EndIf}
  RMDir "$INSTDIR"

  SetShellVarContext all
  Delete "$SMPROGRAMS\Orvane\Orvane.lnk"
  Delete "$SMPROGRAMS\Orvane\Orvane Prompt.lnk"
  Delete "$SMPROGRAMS\Orvane\Orvane Kernel.lnk"
  Delete "$SMPROGRAMS\Orvane\Orvane Maintenance.lnk"
  Delete "$SMPROGRAMS\Orvane\Orvane Prospects.lnk"
  Delete "$SMPROGRAMS\Orvane\Uninstall Orvane.lnk"
  RMDir "$SMPROGRAMS\Orvane"
  SetShellVarContext current
  Delete "$SENDTO\Orvane Wizard.lnk"

  ; The Run value only when it is this install's.
  ReadRegStr $0 HKCU "${RUN_KEY}" "Orvane"
  ${If} $0 == '"$INSTDIR\sentrix.exe" /S'
    DeleteRegValue HKCU "${RUN_KEY}" "Orvane"
  ${EndIf}
  DeleteRegKey HKLM "${ARP_KEY}"
  ; A kept store needs its key setting; with the store the whole key goes.
  DeleteRegValue HKLM "${PRODUCT_KEY}" "UninstallString"
  ${If} $R1 = 1
    DeleteRegKey HKLM "${PRODUCT_KEY}"
  ${Else}
    DeleteRegKey /ifempty HKLM "${PRODUCT_KEY}"
  ${EndIf}
  DeleteRegKey /ifempty HKLM "Software\Corvel\Orvane"
  DeleteRegKey /ifempty HKLM "Software\Corvel"
SectionEnd
