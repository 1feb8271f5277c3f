#include "storelink/dll/win32_glue.h"

#include <stdexcept>

#include "common/win32/text.h"

namespace storelink {

store::DateTime LocalNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return store::DateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

void AddListBoxLine(HWND listBox, const std::string& line) {
  const std::wstring text = common::Widen(line);
  const LRESULT r = SendMessageW(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (r == LB_ERR || r == LB_ERRSPACE) throw std::runtime_error("The list box took no more lines.");
}

}  // namespace storelink
