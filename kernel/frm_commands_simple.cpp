// frmCommands: the simple-command editor (frameAddSimple).
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/paths.h"
#include "common/program_path.h"
#include "common/text_rules.h"
#include "common/win32/dpi.h"
#include "common/win32/message_box.h"
#include "common/win32/text.h"
#include "common/win32/handles.h"
#include "common/win32/reload_requests.h"
#include "kernel/browse_for_directory.h"
#include "kernel/core/cascade.h"
#include "kernel/core/command_line.h"
#include "kernel/core/type_lists.h"
#include "kernel/core/wizard_rules.h"
#include "kernel/dialog_window.h"
#include "kernel/file_choosers.h"
#include "kernel/frm_commands.h"
#include "kernel/frm_commands_internal.h"
#include "kernel/resource.h"
#include "store/command_text.h"
#include "store/codes.h"
#include "store/command_rules.h"

namespace kernel {

namespace {

// How far each editor opened on a command lies from the one before: a
// title bar's height.
constexpr int kCascadeStepTwips = 450;

std::string Utf8Of(HWND w) { return common::Narrow(common::WindowText(w)); }
void SetUtf8(HWND w, std::string_view text) { SetWindowTextW(w, common::Widen(text).c_str()); }

std::string ComboText(HWND combo) {
  const LRESULT i = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR) return {};
  std::wstring text(static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return common::Narrow(text);
}

void SelectComboText(HWND combo, std::string_view entry) {
  const std::wstring w = common::Widen(entry);
  const LRESULT i = entry.empty() ? CB_ERR
                                  : SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>(w.c_str()));
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i == CB_ERR ? -1 : i), 0);
}

constexpr std::wstring_view kEditingTitle = L"Editing command \"";

// The editor placed last by any Kernel, kept where every Kernel of the
// session sees it; the pointer's order of windows changes with every
// click, the order of placing does not.
class LastPlacedEditor {
 public:
  LastPlacedEditor()
      : mapping_(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(uint32_t),
                                    L"OrvaneKernelLastEditor")),
        view_(mapping_ ? static_cast<uint32_t*>(MapViewOfFile(mapping_.get(), FILE_MAP_WRITE, 0, 0, sizeof(uint32_t)))
                       : nullptr) {}
  ~LastPlacedEditor() {
    if (view_) UnmapViewOfFile(view_);
  }
  LastPlacedEditor(const LastPlacedEditor&) = delete;
  LastPlacedEditor& operator=(const LastPlacedEditor&) = delete;

  // The last one while it still shows a command of another Kernel.
  HWND Get() const {
    HWND w = view_ ? reinterpret_cast<HWND>(static_cast<uintptr_t>(*view_)) : nullptr;
    wchar_t title[64] = {};
    DWORD process = 0;
    if (!w || !IsWindow(w) || !IsWindowVisible(w) || !GetWindowThreadProcessId(w, &process) ||
        process == GetCurrentProcessId() || !GetWindowTextW(w, title, 64) ||
        !std::wstring_view(title).starts_with(kEditingTitle))
      return nullptr;
    return w;
  }
  void Set(HWND w) {
    // Window handles fit 32 bits, in 32- and 64-bit processes alike.
    if (view_) *view_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(w));
  }

 private:
  common::Handle mapping_;
  uint32_t* view_;
};

// Held as long as the process lives, so that the record stays while any
// editor shows.
LastPlacedEditor& SessionLastEditor() {
  static LastPlacedEditor last;
  return last;
}

bool IsShellFolderEntry(std::string_view entry) {
  auto code = ObjectTypeCode(entry);
  return code && *code >= store::kFirstSpecialFolder && *code <= store::kLastSpecialFolder;
}

}  // namespace

bool FrmCommands::CreateSimpleControls() {
  HWND f = controls_.frameAddSimple;
  auto label = [&](int id, const wchar_t* text) {
    HWND w = Child(f, WC_STATICW, WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, id);
    if (w) SetWindowTextW(w, text);
    return w;
  };
  auto button = [&](int id, const wchar_t* text) {
    HWND w = Child(f, WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, id);
    if (w) SetWindowTextW(w, text);
    return w;
  };
  auto edit = [&](int id) { return Child(f, WC_EDITW, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, id, WS_EX_CLIENTEDGE); };
  controls_.lblTipoOp = label(IDC_LBL_TIPO_OP, L"Windows Object &Type");
  controls_.lblMainObject = label(IDC_LBL_MAIN_OBJECT, L"Windows &Object");
  controls_.txtMainObject = edit(IDC_TXT_MAIN_OBJECT);
  controls_.cmdGetMainObject = button(IDC_CMD_GET_MAIN_OBJECT, L"&Get");
  controls_.lblParametro = label(IDC_LBL_PARAMETRO, L"&Parameter Type");
  controls_.lblParameterText = label(IDC_LBL_PARAMETER_TEXT, L"Par&ameter ");
  controls_.txtParameterText = edit(IDC_TXT_PARAMETER_TEXT);
  controls_.cmdGetParameterType = button(IDC_CMD_GET_PARAMETER_TYPE, L"G&et");
  controls_.lblCmdFinal = label(IDC_LBL_CMD_FINAL, L"&Command Text");
  controls_.txtCmdFinal = edit(IDC_TXT_CMD_FINAL);
  controls_.cmdConstruir = button(IDC_CMD_CONSTRUIR, L"&Register Command");
  controls_.cmdCancel = button(IDC_CMD_CANCEL, L"Cance&l");
  for (HWND w : {controls_.lblTipoOp, controls_.lblMainObject, controls_.txtMainObject, controls_.cmdGetMainObject,
                 controls_.lblParametro, controls_.lblParameterText, controls_.txtParameterText,
                 controls_.cmdGetParameterType, controls_.lblCmdFinal, controls_.txtCmdFinal, controls_.cmdConstruir,
                 controls_.cmdCancel})
    if (!w) return false;
  // Tab order follows the form: type, object, its Get, parameter type,
  // parameter, its Get, text, then the two buttons. Each caption comes just
  // before its field, so that its access key reaches that field.
  HWND order[] = {controls_.lblTipoOp,        controls_.cmbTipoOp,           controls_.lblMainObject,
                  controls_.txtMainObject,    controls_.cmdGetMainObject,    controls_.lblParametro,
                  controls_.cmbParametro,     controls_.lblParameterText,    controls_.txtParameterText,
                  controls_.cmdGetParameterType, controls_.lblCmdFinal,      controls_.txtCmdFinal,
                  controls_.cmdConstruir,     controls_.cmdCancel};
  SetTabOrder(order);

  controls_.toolTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                       hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (controls_.toolTips) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = f;
    tool.uId = reinterpret_cast<UINT_PTR>(controls_.txtCmdFinal);
    tool.lpszText = const_cast<wchar_t*>(L"This is the way you will access the resource above through Orvane");
    SendMessageW(controls_.toolTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // A command text stops at the store's limit as it is typed.
  SendMessageW(controls_.txtCmdFinal, EM_LIMITTEXT, store::kMaxCommandText, 0);
  return true;
}

void FrmCommands::LayoutSimpleControls() {
  if (!controls_.txtCmdFinal) return;
  auto px = [this](int twips) { return common::TwipsToPixels(twips, dpi_); };
  // Rows in twips inside the frame: a caption on the left, its control on
  // the right, the "Get" buttons at the end of their rows.
  const int labelLeft = 300, labelWidth = 2000, left = 2400, width = 5200, getWidth = 900, row = 560, top = 300;
  const int height = 330, textWidth = width - getWidth - 100;
  struct {
    HWND label, control, get;
    bool combo;
  } rows[] = {
      {controls_.lblTipoOp, controls_.cmbTipoOp, nullptr, true},
      {controls_.lblMainObject, controls_.txtMainObject, controls_.cmdGetMainObject, false},
      {controls_.lblParametro, controls_.cmbParametro, nullptr, true},
      {controls_.lblParameterText, controls_.txtParameterText, controls_.cmdGetParameterType, false},
      {controls_.lblCmdFinal, controls_.txtCmdFinal, nullptr, false},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const int y = top + static_cast<int>(i) * row;
    Place(rows[i].label, px(labelLeft), px(y), px(labelWidth), px(height));
    // A drop-down list's height includes its open list.
    Place(rows[i].control, px(left), px(y), px(rows[i].get ? textWidth : width), px(rows[i].combo ? 3000 : height));
    if (rows[i].get) Place(rows[i].get, px(left + width - getWidth), px(y), px(getWidth), px(height));
  }
  const int buttonsTop = top + 5 * row + 200;
  Place(controls_.cmdConstruir, px(left), px(buttonsTop), px(2200), px(420));
  Place(controls_.cmdCancel, px(left + 2400), px(buttonsTop), px(1400), px(420));
}

std::string FrmCommands::ObjectTypeText() const { return ComboText(controls_.cmbTipoOp); }

int FrmCommands::ObjectTypeItemHeight() const {
  int height = MulDiv(16, static_cast<int>(dpi_), 96);
  if (HDC dc = font_ ? GetDC(hwnd()) : nullptr) {
    HGDIOBJ old = SelectObject(dc, font_.get());
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) height = tm.tmHeight + MulDiv(3, static_cast<int>(dpi_), 96);
    SelectObject(dc, old);
    ReleaseDC(hwnd(), dc);
  }
  return height;
}

void FrmCommands::DrawObjectTypeItem(const DRAWITEMSTRUCT& d) const {
  // With no entry chosen the field shows the hint, greyed as a cue banner is.
  const bool hint = d.itemID == static_cast<UINT>(-1);
  std::wstring text = L"(Choose an object type)";
  if (!hint) {
    text.assign(static_cast<size_t>(SendMessageW(d.hwndItem, CB_GETLBTEXTLEN, d.itemID, 0)) + 1, L'\0');
    SendMessageW(d.hwndItem, CB_GETLBTEXT, d.itemID, reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
  }
  const bool selected = (d.itemState & ODS_SELECTED) && !hint;
  const bool grey = hint || (d.itemState & ODS_DISABLED);
  FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  HGDIOBJ old = font_ ? SelectObject(d.hDC, font_.get()) : nullptr;
  RECT r = d.rcItem;
  r.left += MulDiv(3, static_cast<int>(dpi_), 96);
  DrawTextW(d.hDC, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (old) SelectObject(d.hDC, old);
  if ((d.itemState & ODS_FOCUS) && !(d.itemState & ODS_NOFOCUSRECT)) DrawFocusRect(d.hDC, &d.rcItem);
}

void FrmCommands::SetObjectType(std::string_view entry) {
  SelectComboText(controls_.cmbTipoOp, entry);
  OnObjectTypeChange();
}

void FrmCommands::SetParameterType(std::string_view entry) {
  SelectComboText(controls_.cmbParametro, entry);
  OnParameterTypeChange();
}

void FrmCommands::OnObjectTypeChange() {
  const std::string entry = ObjectTypeText();
  SetWindowTextW(controls_.txtMainObject, L"");
  auto enableMain = [&](bool on) {
    for (HWND w : {controls_.lblMainObject, controls_.txtMainObject, controls_.cmdGetMainObject}) EnableWindow(w, on);
  };
  auto enableParameter = [&](bool on) {
    for (HWND w : {controls_.lblParametro, controls_.cmbParametro, controls_.lblParameterText, controls_.txtParameterText,
                   controls_.cmdGetParameterType})
      EnableWindow(w, on);
  };
  auto clearParameter = [&] {
    SendMessageW(controls_.cmbParametro, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetWindowTextW(controls_.txtParameterText, L"");
  };
  if (entry == "Application") {
    enableMain(true);
    enableParameter(true);
    OnParameterTypeChange();
  } else if (entry == "Folder" || entry == "File" || entry == "Batch File") {
    enableMain(true);
    enableParameter(false);
  } else if (IsShellFolderEntry(entry)) {
    enableMain(false);
    enableParameter(false);
    clearParameter();
  } else {
    enableParameter(false);
    clearParameter();
  }
}

void FrmCommands::OnParameterTypeChange() {
  SetWindowTextW(controls_.txtParameterText, L"");
  if (!IsWindowEnabled(controls_.cmbParametro)) return;
  const bool text = ComboText(controls_.cmbParametro) == "Text";
  // Typed for "Text"; filled by the chooser otherwise.
  SendMessageW(controls_.txtParameterText, EM_SETREADONLY, text ? FALSE : TRUE, 0);
  EnableWindow(controls_.txtParameterText, text);
  EnableWindow(controls_.cmdGetParameterType, !text);
}

void FrmCommands::OpenSimpleEditor(SimpleMode mode) {
  if (mode == SimpleMode::Editing) {
    if (!FillSimpleEditor(false)) return;
  } else {
    editedId_ = 0;
    openedInput_.reset();
  }
  WarningBeep();
  simpleMode_ = mode;
  SetStatusText(mode == SimpleMode::Adding ? L"Adding simple command" : L"Editing simple command");
  ShowWindow(controls_.frameTreeView, SW_HIDE);
  ShowWindow(controls_.frameAddSimple, SW_SHOWNA);
  if (mode == SimpleMode::Adding) {
    SetObjectType("");
    SetWindowTextW(controls_.txtMainObject, L"");
    SetParameterType("");
    SetWindowTextW(controls_.txtCmdFinal, L"");
    EnableActions(false);
    SetFocus(controls_.cmbTipoOp);
  } else {
    // The dialogs of the command being edited stay at hand.
    for (int b : {1, 2, 3, 11, 13}) toolbar_.EnableButton(b, false);
    SetFocus(controls_.cmdConstruir);
  }
  focusedControl_ = GetFocus();
}

bool FrmCommands::FillSimpleEditor(bool fromCommandLine) {
  auto row = state_.db->Prepare(
      "SELECT type, typeMainObject, mainObject, typeParameter, parameter, userCommand FROM Commands WHERE IdCommand = ?");
  row.Bind(state_.currentCommandId);
  if (!row.Step()) {
    MessageBoxW(hwnd(), common::Widen(kMessageDoesNotExist).c_str(), kBoxTitle, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  const int type = row.Int(0);
  if (fromCommandLine ? !(type == 0 || type == 2 || type == 3) : type != 0) return false;
  editedId_ = state_.currentCommandId;
  const int typeMainObject = row.Int(1);
  const std::string mainObject = row.Text(2), parameter = row.Text(4), text = row.Text(5);
  const std::optional<int64_t> typeParameter = row.OptInt64(3);

  SetObjectType(ObjectTypeEntry(typeMainObject));
  if (typeMainObject <= store::kBatchFile) {
    SetUtf8(controls_.txtMainObject, mainObject);
    state_.lastFolder = mainObject;
  }
  const char* parameterEntry = !typeParameter ? "(None)"
                               : *typeParameter == 0 ? "Text"
                               : *typeParameter == 1 ? "Files Of Folder"
                               : *typeParameter == 2 ? "File"
                                                     : "(None)";
  if (IsWindowEnabled(controls_.cmbParametro)) SetParameterType(parameterEntry);
  if (!parameter.empty()) SetUtf8(controls_.txtParameterText, parameter);
  SetUtf8(controls_.txtCmdFinal, text);
  selectedCommandText_ = text;
  openedInput_ = SimpleInput();
  return true;
}

void FrmCommands::SimpleRegister() {
  state_.startedWithCommandLine = true;
  if (!FillSimpleEditor(true)) {
    PostMessageW(hwnd(), WM_CLOSE, 0, 0);
    return;
  }
  WarningBeep();
  simpleMode_ = SimpleMode::Editing;
  SetStatusText(L"Editing simple command");
  ShowWindow(controls_.frameTreeView, SW_HIDE);
  ShowWindow(controls_.frameAddSimple, SW_SHOWNA);

  std::string mainObject = Utf8Of(controls_.txtMainObject);
  // The main object is a path, never a program with a window title after ";".
  if (common::EndsInExe(mainObject)) state_.commandLineIsProgram = true;
  // Maintenance's Alter shows the command as it is stored; the presets
  // propose a way to use a program that was only captured.
  if (state_.commandLineIsProgram && !state_.alterFromCommandLine) {
    // The presets keep the stored parameter: a start from Maintenance must
    // not lose it.
    const std::wstring parameter = common::WindowText(controls_.txtParameterText);
    if (common::EndsWithIgnoringCase(mainObject, "EXPLORER.EXE")) {
      SetObjectType("Folder");
      SetParameterType("(None)");
      PostMessageW(hwnd(), kMsgBrowseFolder, 0, 0);
    } else if (common::EndsWithIgnoringCase(mainObject, "IEXPLORE.EXE")) {
      SetObjectType("Application");
      SetUtf8(controls_.txtMainObject, mainObject);
      SetParameterType("Text");
      SetWindowTextW(controls_.txtParameterText, parameter.c_str());
      SetFocus(controls_.txtParameterText);
      SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    } else {
      SetObjectType("Application");
      SetUtf8(controls_.txtMainObject, mainObject);
      SetParameterType("File");
      SetWindowTextW(controls_.txtParameterText, parameter.c_str());
      SetFocus(controls_.cmdGetParameterType);
    }
  } else {
    SetFocus(controls_.cmdConstruir);
  }
  focusedControl_ = GetFocus();
  // Several commands altered at once: each editor one step from the last,
  // the search and the title under one lock, so that two never take the
  // same place.
  common::Handle placing(CreateMutexW(nullptr, FALSE, L"OrvaneKernelEditorPlacement"));
  const bool locked = placing && WaitForSingleObject(placing.get(), 2000) == WAIT_OBJECT_0;
  LastPlacedEditor& lastPlaced = SessionLastEditor();
  if (HWND last = lastPlaced.Get()) {
    RECT r{}, self{};
    GetWindowRect(last, &r);
    GetWindowRect(hwnd(), &self);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(last, MONITOR_DEFAULTTOPRIMARY), &mi);
    const RECT& a = mi.rcWork;
    const WindowBox next = CascadeFrom({r.left, r.top, r.right - r.left, r.bottom - r.top}, self.right - self.left,
                                       self.bottom - self.top, {a.left, a.top, a.right - a.left, a.bottom - a.top},
                                       common::TwipsToPixels(kCascadeStepTwips, dpi_));
    SetWindowPos(hwnd(), nullptr, next.left, next.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetWindowTextW(hwnd(), (std::wstring(kEditingTitle) + common::Widen(selectedCommandText_) + L"\"").c_str());
  lastPlaced.Set(hwnd());
  if (locked) ReleaseMutex(placing.get());
  for (int b : {1, 2, 3, 11, 13}) toolbar_.EnableButton(b, false);
}

void FrmCommands::ChooseMainObject() {
  const std::string entry = ObjectTypeText();
  if (entry == "Folder") {
    state_.lastFolder.clear();
    if (editedId_) {
      auto row = state_.db->Prepare("SELECT mainObject FROM Commands WHERE IdCommand = ? AND typeMainObject = 1");
      row.Bind(editedId_);
      if (row.Step()) state_.lastFolder = row.Text(0);
    }
    if (state_.lastFolder.empty() && state_.wizardFolderGiven) state_.lastFolder = state_.wizardFolder;
    const std::string folder = BrowseForDirectory(hwnd(), "Please select a directory :\n", state_.lastFolder);
    if (!folder.empty()) {
      SetUtf8(controls_.txtMainObject, folder);
      state_.lastFolder = folder;
    }
    return;
  }
  FileChoice choice;
  const std::string folder = common::FolderOfPath(state_.lastFilePattern);
  if (entry == "Application") {
    choice = {L"Choose an application",
              "(*.exe)|*.exe|System Applications (*.cpl)|*.cpl|Control Panel Itens (*.msc)|*.msc", folder + "*.exe"};
  } else if (entry == "File") {
    choice = {L"Choose a file", "All Files (*.*)|*.*", folder + "*.*"};
  } else if (entry == "Batch File") {
    choice = {L"Choose a batch file", "Batch Files (*.bat)|*.bat", folder + "*.bat"};
  } else {
    return;
  }
  const std::vector<std::string> parts = ChooseFiles(hwnd(), choice);
  if (parts.empty() || parts.front().empty() || !HasNoWildcard(parts.front())) return;
  SetUtf8(controls_.txtMainObject, parts.front());
  state_.lastFilePattern = common::FolderOfPath(parts.front()) + "*.*";
}

void FrmCommands::ChooseParameter() {
  const std::string kind = ComboText(controls_.cmbParametro);
  if (kind != "File" && kind != "Files Of Folder") return;
  if (!state_.parameterDialogUsed) {
    state_.lastFilePattern = state_.systemFolder + "\\*.*";
    state_.parameterDialogUsed = true;
  }
  const std::string program = common::AsciiUppered(FileNameOfPath(Utf8Of(controls_.txtMainObject)));
  const ParameterFilter filter = ParameterFilterFor(*state_.db, program);
  if (!filter.firstExtension.empty())
    state_.lastFilePattern = PatternWithExtension(state_.lastFilePattern, filter.firstExtension);
  const bool many = kind == "Files Of Folder";
  const std::vector<std::string> parts =
      ChooseFiles(hwnd(), {many ? L"Choose files" : L"Choose file", filter.filter, state_.lastFilePattern, many});
  if (parts.empty() || parts.front().empty() || !HasNoWildcard(parts.front())) return;
  const std::vector<std::string> paths = SelectedPaths(parts);
  state_.lastFilePattern = common::FolderOfPath(paths.front()) + "*.*";
  SetUtf8(controls_.txtParameterText, many ? QuotedPaths(paths) : "\"" + paths.front() + "\"");
  LearnExtensions(*state_.db, program, paths);
}

SimpleCommandInput FrmCommands::SimpleInput() const {
  SimpleCommandInput input;
  input.typeMainObject = ObjectTypeCode(ObjectTypeText());
  input.mainObject = Utf8Of(controls_.txtMainObject);
  if (IsWindowEnabled(controls_.cmbParametro))
    if (const store::ParameterInfo* p = ParameterTypeOf(ComboText(controls_.cmbParametro))) input.typeParameter = p->code;
  input.parameter = Utf8Of(controls_.txtParameterText);
  input.commandText = Utf8Of(controls_.txtCmdFinal);
  return input;
}

void FrmCommands::RegisterSimple() {
  const SimpleCommandInput input = SimpleInput();
  const EditMode mode = simpleMode_ == SimpleMode::Adding ? EditMode::Adding : EditMode::Editing;
  RegisterOptions options;
  if (mode == EditMode::Editing) options.asOpened = openedInput_;
  EditResult result;
  try {
    result = RegisterSimpleCommand(*state_.db, mode, editedId_, input, options);
    if (result.askUpdate) {
      // Another command has this text: it is replaced only when the user
      // says so, and No keeps the editor as it is.
      if (common::ShowMessageBox(hwnd(), common::Widen(result.message), kUpdateBoxTitle,
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
      options.updateConfirmed = true;
      result = RegisterSimpleCommand(*state_.db, mode, editedId_, input, options);
    }
  } catch (const std::exception&) {
    MessageBoxW(hwnd(), L"error registering command", kBoxTitle, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!result.ok) {
    common::ShowMessageBox(hwnd(), common::Widen(result.message), kBoxTitle, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (state_.startedWithCommandLine) {
    RefreshMaintenance();
  } else {
    state_.currentCommandId = static_cast<int32_t>(result.id);
    Reload();
  }
  CloseSimpleEditor();
}

void FrmCommands::CancelSimple() {
  if (!state_.startedWithCommandLine) {
    CloseSimpleEditor();
    return;
  }
  // Enter keeps the command: it was only looked at.
  if (MessageBoxW(hwnd(), L"Would you like to delete this command ?", kBoxTitle,
                  MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
    try {
      // Completely: its words and group links go with the row.
      store::DeleteCommand(*state_.db, state_.currentCommandId);
    } catch (const std::exception&) {
      MessageBoxW(hwnd(), L"error deleting command", kBoxTitle, MB_OK | MB_ICONEXCLAMATION);
    }
    RefreshMaintenance();
  }
  PostMessageW(hwnd(), WM_CLOSE, 0, 0);
}

void FrmCommands::CloseSimpleEditor() {
  if (state_.startedWithCommandLine) {
    PostMessageW(hwnd(), WM_CLOSE, 0, 0);
    return;
  }
  simpleMode_ = SimpleMode::Closed;
  SetStatusText(L"");
  ShowWindow(controls_.frameAddSimple, SW_HIDE);
  ShowWindow(controls_.frameTreeView, SW_SHOWNA);
  EnableActions(true);
  SetFocus(controls_.TreeView);
  focusedControl_ = controls_.TreeView;
}

}  // namespace kernel
