#include "kernel/tree_nodes.h"

#include "common/win32/handles.h"
#include "common/win32/text.h"

namespace kernel {

namespace {

// Draws one picture: a sheet for a simple command, two stacked sheets with
// a tab for a group.
HBITMAP DrawImage(HDC screen, int size, bool group) {
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, size, size};
  common::Brush back(CreateSolidBrush(RGB(255, 0, 255)));
  FillRect(dc, &all, back.get());
  const int u = size / 16 > 0 ? size / 16 : 1;
  common::Brush edge(CreateSolidBrush(RGB(60, 70, 110)));
  common::Brush face(CreateSolidBrush(group ? RGB(250, 210, 110) : RGB(235, 240, 250)));
  auto sheet = [&](int l, int t, int r, int b) {
    RECT outer = {l * u, t * u, r * u, b * u};
    FillRect(dc, &outer, edge.get());
    RECT inner = {outer.left + u, outer.top + u, outer.right - u, outer.bottom - u};
    FillRect(dc, &inner, face.get());
  };
  if (group) {
    sheet(1, 2, 9, 6);   // the tab
    sheet(1, 4, 15, 14);
  } else {
    sheet(3, 1, 13, 15);
    RECT line = {5 * u, 5 * u, 11 * u, 6 * u};
    for (int i = 0; i < 3; ++i, OffsetRect(&line, 0, 3 * u)) FillRect(dc, &line, edge.get());
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

}  // namespace

HIMAGELIST CreateTreeImages(UINT dpi) {
  const int size = MulDiv(16, static_cast<int>(dpi), 96);
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 2, 0);
  if (!list) return nullptr;
  HDC screen = GetDC(nullptr);
  for (bool group : {false, true}) {
    common::Bitmap picture(DrawImage(screen, size, group));
    ImageList_AddMasked(list, picture.get(), RGB(255, 0, 255));
  }
  ReleaseDC(nullptr, screen);
  return list;
}

TreeNode NodeOfCommand(const TreeCommand& c) { return TreeNode{c.id, c.type, c.text, c.label}; }

void TreeNodes::Clear() {
  SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
  nodes_.clear();
}

void TreeNodes::LoadTop(const CommandTree& data) {
  SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
  for (const auto& c : data.commands()) Add(TVI_ROOT, NodeOfCommand(c), data);
  SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(tree_, nullptr, TRUE);
}

HTREEITEM TreeNodes::Add(HTREEITEM parent, const TreeNode& command, const CommandTree& data) {
  nodes_.push_back(command);
  TreeNode& node = nodes_.back();
  const std::wstring label = common::Widen(node.label);
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  ins.item.pszText = const_cast<wchar_t*>(label.c_str());
  ins.item.lParam = reinterpret_cast<LPARAM>(&node);
  ins.item.iImage = ins.item.iSelectedImage = node.type == 1 ? kImageGroup : kImageSimple;
  const bool opens = node.type == 1 && !data.MembersOf(node.id).empty() &&
                     (parent == TVI_ROOT || !AmongAncestors(parent, node.id));
  ins.item.cChildren = opens ? 1 : 0;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
}

void TreeNodes::Expanding(HTREEITEM item, const CommandTree& data) {
  const TreeNode* node = NodeOf(item);
  if (!node || node->type != 1 || FirstChild(item)) return;
  for (int64_t member : data.MembersOf(node->id))
    if (const TreeCommand* c = data.Find(member)) Add(item, NodeOfCommand(*c), data);
}

bool TreeNodes::AmongAncestors(HTREEITEM item, int64_t id) const {
  for (HTREEITEM i = item; i; i = Parent(i))
    if (const TreeNode* n = NodeOf(i); n && n->id == id) return true;
  return false;
}

const TreeNode* TreeNodes::NodeOf(HTREEITEM item) const {
  if (!item) return nullptr;
  TVITEMW tv{};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  if (!SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return nullptr;
  return reinterpret_cast<const TreeNode*>(tv.lParam);
}

HTREEITEM TreeNodes::Selected() const { return TreeView_GetSelection(tree_); }
HTREEITEM TreeNodes::Parent(HTREEITEM item) const { return TreeView_GetParent(tree_, item); }
HTREEITEM TreeNodes::FirstChild(HTREEITEM item) const { return TreeView_GetChild(tree_, item); }
HTREEITEM TreeNodes::Next(HTREEITEM item) const { return TreeView_GetNextSibling(tree_, item); }
int TreeNodes::Count() const { return static_cast<int>(TreeView_GetCount(tree_)); }

HTREEITEM TreeNodes::FindTop(int64_t id) const {
  for (HTREEITEM i = TreeView_GetRoot(tree_); i; i = Next(i))
    if (const TreeNode* n = NodeOf(i); n && n->id == id) return i;
  return nullptr;
}

}  // namespace kernel
