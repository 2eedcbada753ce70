/*
 * Keeps a window's named controls in memory and turns changes to them into lines of text.
 * LoadMarkup fills a map keyed by lower-cased name, so it has to run before a lookup can find
 * anything. Callers then change the controls through the pointers from FindControl, and each
 * control passes its changes to its owner's Report, which calls the listener if one is set.
 */
#include "app/flow/headless_view.h"

#include "platform/strings.h"
#include "ui/resources/markup.h"

namespace {

constexpr std::u16string_view kPagePrefix = u"main_ver_";
// "main_ver_updatetip" has the prefix too but is left out: it is shown together with the history
// page, and counting it would make VisiblePage return empty.
constexpr std::u16string_view kPages[] = {u"main_ver_check",    u"main_ver_noupgrade", u"main_ver_fileerror",
                                          u"main_ver_history",  u"main_ver_progress",  u"main_ver_result"};

void Collect(norui::CUIMarkupNode node, const std::function<void(norui::CUIMarkupNode&)>& visit) {
  for (; node.IsValid(); node = node.GetSibling()) {
    visit(node);
    if (node.HasChildren()) Collect(node.GetChild(), visit);
  }
}

}  // namespace

void CHeadlessView::Control::SetVisible(bool visible) {
  // Setting the current state again reports nothing, so a listener sees real changes.
  if (visible_ == visible) return;
  visible_ = visible;
  const std::u16string lower = platform::ToLowerAscii(name_);
  const bool page = lower.rfind(kPagePrefix, 0) == 0;
  owner_.Report(std::string(visible ? (page ? "page " : "show ") : "hide ") + platform::Utf16ToUtf8(name_));
}

void CHeadlessView::Control::SetText(const std::u16string& text) {
  if (text_ == text) return;
  text_ = text;
  owner_.Report("text " + platform::Utf16ToUtf8(name_) + ": " + platform::Utf16ToUtf8(text));
}

void CHeadlessView::Control::SetFixedHeight(int height) {
  fixedHeight_ = height;
  owner_.Report("height " + platform::Utf16ToUtf8(name_) + ": " + std::to_string(height));
}

void CHeadlessView::Control::SetValue(int value) {
  if (value_ == value) return;
  value_ = value;
  owner_.Report("value " + platform::Utf16ToUtf8(name_) + ": " + std::to_string(value));
}

bool CHeadlessView::LoadMarkup(std::u16string_view markup) {
  norui::CUIMarkup document;
  if (!document.Load(markup)) return false;
  // Reached after a successful parse, so unusable markup leaves the old controls in place.
  // Pointers handed out earlier dangle from here on.
  controls_.clear();
  Collect(document.GetRoot(), [this](norui::CUIMarkupNode& node) {
    const std::u16string name = node.GetAttributeValue(u"name");
    if (name.empty()) return;
    const std::u16string visible = node.GetAttributeValue(u"visible");
    // For names that differ in case alone, the first element in document order wins. A missing
    // "visible" attribute counts as visible.
    controls_.try_emplace(platform::ToLowerAscii(name),
                          std::make_unique<Control>(*this, name, node.GetAttributeValue(u"text"),
                                                    !platform::EqualsIgnoreCaseAscii(visible, u"false")));
  });
  return true;
}

IUpgradeControl* CHeadlessView::FindControl(std::u16string_view name) {
  const auto it = controls_.find(platform::ToLowerAscii(name));
  return it == controls_.end() ? nullptr : it->second.get();
}

const CHeadlessView::Control* CHeadlessView::Find(std::u16string_view name) const {
  const auto it = controls_.find(platform::ToLowerAscii(name));
  return it == controls_.end() ? nullptr : it->second.get();
}

std::u16string CHeadlessView::VisiblePage() const {
  std::u16string visible;
  for (std::u16string_view page : kPages) {
    const Control* c = Find(page);
    if (!c || !c->Visible()) continue;
    if (!visible.empty()) return {};
    visible = page;
  }
  return visible;
}

void CHeadlessView::ShowWindow(WindowShow how) {
  const bool visible = how != WindowShow::kHide;
  // Hiding a hidden window or showing a visible one without activation is silent; kShow is
  // reported even when the window is already visible, because it also brings it to the front.
  if (visible == windowVisible_ && how != WindowShow::kShow) return;
  windowVisible_ = visible;
  Report(how == WindowShow::kHide ? "window hidden"
                                  : how == WindowShow::kShow ? "window shown and brought to the front" : "window shown");
}

void CHeadlessView::CenterWindow() { centred_ = true; }

void CHeadlessView::Minimize() {
  ++minimised_;
  Report("window minimised");
}

void CHeadlessView::Report(const std::string& line) const {
  if (listener_) listener_(line);
}
