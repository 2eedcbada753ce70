// Layout and drawing of markup text (`showhtml`): runs of text between one-letter tags, laid out
// line by line. In draw mode every line is laid out twice, first to learn its height and then with
// output at that height; in measure mode (kDtCalcRect) once, without output.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/render/markup_tags.h"
#include "ui/render/text_paths.h"
#include "ui/render/ui_render.h"
#include "ui/resources/image_description.h"
#include "ui/resources/number_text.h"
#include "ui/resources/res_manager.h"

namespace norui {
namespace {

using platform::HFONT;
using platform::RECT;
using platform::UINT;

// Tag numbers are held to this reach, and the pen and the line top to this reach around the
// rectangle: far past any screen, and far enough inside the int range that no sum of the layout
// overflows, however many tags the text holds.
constexpr int64_t kReach = 1 << 24;

int Held(int64_t value, int64_t low, int64_t high) {
  return static_cast<int>(std::clamp(value, std::max<int64_t>(low, INT_MIN), std::min<int64_t>(high, INT_MAX)));
}

int TagNumber(std::u16string_view params) { return Held(ParseDecimal(params), -kReach, kReach); }

// A line may break after any character that is not an ASCII letter.
bool BreaksAfter(char16_t c) { return !((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')); }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }

// A cut that does not split a surrogate pair.
size_t WholeCharacters(std::u16string_view run, size_t count) {
  if (count > 0 && count < run.size() && IsHighSurrogate(run[count - 1])) --count;
  return count;
}

// What the two passes over a line start from: the text position and everything tags change.
struct Flow {
  size_t pos = 0;
  std::vector<HFONT> fonts;
  std::vector<uint32_t> colors;
  std::vector<int> glows;
  std::vector<int> paragraphs;
  bool raw = false;
  bool selected = false;
  bool linkOpen = false;
  std::u16string linkName;
};

struct LineResult {
  int height = 0;
  int right = INT_MIN;        // furthest pen position
  int imageBottom = INT_MIN;  // lowest inline image
  bool endOfText = false;
};

struct InlineImage {
  std::u16string name;
  std::u16string type;
  int frames = 1;
  int index = 0;
};

// The i tag's parameters: an image name, or a description of which file, res and restype count,
// then optionally the number of frames and the frame index.
InlineImage ReadInlineImage(std::u16string_view params) {
  InlineImage image;
  size_t rest = 0;
  if (params.find(u"file='") != std::u16string_view::npos || params.find(u"res='") != std::u16string_view::npos) {
    const size_t lastQuote = params.rfind(u'\'');
    ReadImageDescription(params.substr(0, lastQuote + 1), [&](std::u16string_view key, std::u16string_view value) {
      if (key == u"file" || key == u"res") {
        image.name = value;
      } else if (key == u"restype") {
        image.type = value;
      }
    });
    rest = lastQuote + 1;
  } else {
    rest = std::min(params.find(u' '), params.size());
    image.name = params.substr(0, rest);
  }
  size_t pos = rest;
  image.frames = std::max(1, ReadDecimal(params, pos));
  const int index = ReadDecimal(params, pos);
  image.index = (index >= 0 && index < image.frames) ? index : 0;
  return image;
}

class MarkupLayout {
 public:
  MarkupLayout(platform::HDC hdc, IUIRenderHost* pm, const RECT& rc, std::u16string_view text, uint32_t color,
               HFONT font, UINT style, int glow, int paintMode, RECT* links, std::u16string* names, int capacity,
               std::u16string hovered)
      : hdc_(hdc),
        pm_(pm),
        rc_(rc),
        text_(text),
        color_(color),
        font_(font),
        style_(style),
        glow_(glow),
        paintMode_(paintMode),
        measure_((style & platform::kDtCalcRect) != 0),
        links_(links),
        names_(names),
        capacity_(links != nullptr ? capacity : 0),
        hovered_(std::move(hovered)) {}

  // Lays out every line; returns the bottom of the last line (or of the lowest image) and the
  // furthest pen position.
  std::pair<int, int> Run() {
    Flow flow;
    int top = rc_.top;
    int bottom = rc_.top;
    int right = rc_.left;
    if (platform::Width(rc_) <= 0) return {bottom, right};
    while (true) {
      // A break at the very end of the text starts no further line.
      if (flow.pos >= text_.size() && top > rc_.top) break;
      LineResult line;
      if (measure_) {
        line = Line(flow, top, -1, true);
      } else {
        Flow start = flow;
        const LineResult probe = Line(flow, top, -1, false);
        flow = std::move(start);
        line = Line(flow, top, probe.height, true);
      }
      bottom = std::max(top + line.height, line.imageBottom);
      right = std::max(right, line.right);
      top = Held(int64_t{top} + line.height, rc_.top - kReach, rc_.top + kReach);
      if (line.endOfText || (style_ & platform::kDtSingleLine)) break;
      if (!measure_ && top >= rc_.bottom) break;
    }
    return {bottom, right};
  }

  int found() const { return found_; }

 private:
  HFONT Font(const Flow& f) const { return f.fonts.empty() ? font_ : f.fonts.back(); }
  uint32_t Color(const Flow& f) const { return f.colors.empty() ? color_ : f.colors.back(); }
  int Glow(const Flow& f) const { return f.glows.empty() ? glow_ : f.glows.back(); }
  int Paragraph(const Flow& f) const { return f.paragraphs.empty() ? 0 : f.paragraphs.back(); }

  // Selects the font and gives its metrics (read once per font).
  const platform::TEXTMETRICW& Select(HFONT font) {
    platform::SelectObject(hdc_, font);
    auto found = metrics_.find(font);
    if (found == metrics_.end()) {
      platform::TEXTMETRICW tm;
      platform::GetTextMetricsW(hdc_, &tm);
      found = metrics_.emplace(font, tm).first;
    }
    return found->second;
  }

  // The font with bold or underline added, one of the window's fonts.
  HFONT Derive(HFONT base, bool bold, bool underline) {
    tagFontInfo* info = pm_->GetFontInfo(base);
    if (info == nullptr) return base;
    const bool b = info->bold || bold;
    const bool u = info->underline || underline;
    HFONT font = pm_->FindFont(info->faceName, info->size, b, u, info->italic);
    if (font == nullptr) font = pm_->AddFont(info->faceName, info->size, b, u, info->italic);
    return font != nullptr ? font : base;
  }

  // Pops the font stack. A font whose metrics say italic while its record does not gets the room
  // its slant takes: half the trailing space of a blank in the font just closed.
  void PopFont(Flow& flow, int& x) {
    if (flow.fonts.empty()) return;
    const HFONT closed = flow.fonts.back();
    flow.fonts.pop_back();
    const HFONT now = Font(flow);
    if (Select(now).tmItalic) {
      tagFontInfo* info = pm_->GetFontInfo(now);
      if (info != nullptr && !info->italic) {
        Select(closed);
        platform::ABC abc;
        if (platform::GetCharABCWidthsW(hdc_, u' ', u' ', &abc)) x += abc.abcC / 2;
        Select(now);
      }
    }
  }

  platform::SIZE Measure(std::u16string_view run) { return CUIRender::MeasureTextRun(hdc_, pm_, run); }

  // The longest prefix of the run that fits in the width (the font selected).
  size_t Fitting(std::u16string_view run, int width) {
    // Every character is at least a pixel wide: longer prefixes cannot fit.
    size_t high = std::min(run.size(), static_cast<size_t>(std::max(0, width)) + 1);
    size_t low = 0;
    while (low < high) {
      const size_t mid = (low + high + 1) / 2;
      if (Measure(run.substr(0, mid)).cx <= width) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    return WholeCharacters(run, low);
  }

  void RecordLink(const Flow& flow, int left, int right, int top) {
    if (found_ >= capacity_) return;
    links_[found_] = RECT{left, top, right, top};
    if (names_ != nullptr) names_[found_] = flow.linkName;
    ++found_;
  }

  // One line from the flow's position; output draws it with the given height, otherwise the height
  // grows with its fonts and images. Links are recorded in the pass with output.
  LineResult Line(Flow& flow, int top, int fixedHeight, bool output) {
    const bool growing = fixedHeight < 0;
    const bool draw = output && !measure_;
    const platform::TEXTMETRICW& first = Select(Font(flow));
    int height = growing ? Paragraph(flow) + first.tmHeight + first.tmExternalLeading : fixedHeight;
    const auto grow = [&](int h) {
      if (growing) height = std::max(height, h);
    };
    LineResult result;
    int x = rc_.left;
    int linkStart = rc_.left;
    char16_t previous = 0;  // the last character placed on the line
    const int firstLink = found_;
    bool ended = false;
    while (!ended) {
      result.right = std::max(result.right, x);
      if (flow.pos >= text_.size()) {
        result.endOfText = true;
        break;
      }
      const char16_t c = text_[flow.pos];
      if (c == u'\n') {
        ++flow.pos;
        break;
      }
      if (c == u'\r') {
        ++flow.pos;
        continue;
      }
      const MarkupTag tag = ReadMarkupTag(text_, flow.pos, flow.raw);
      if (tag.kind == MarkupTag::kOpen || tag.kind == MarkupTag::kClose) {
        const size_t at = flow.pos;
        flow.pos += tag.length;
        if (tag.kind == MarkupTag::kClose) {
          switch (tag.letter) {
            case u'a':
              if (flow.linkOpen && output) RecordLink(flow, linkStart, x, top);
              flow.linkOpen = false;
              if (!flow.colors.empty()) flow.colors.pop_back();
              PopFont(flow, x);
              break;
            case u'b':
            case u'u':
            case u'f':
            case u'i':
              PopFont(flow, x);
              break;
            case u'c':
              if (!flow.colors.empty()) flow.colors.pop_back();
              break;
            case u'g':
              if (!flow.glows.empty()) flow.glows.pop_back();
              break;
            case u'p':
              if (!flow.paragraphs.empty()) flow.paragraphs.pop_back();
              ended = true;
              break;
            case u'r':
              flow.raw = false;
              break;
            case u's':
              flow.selected = !flow.selected;
              break;
            default:
              break;
          }
          continue;
        }
        switch (tag.letter) {
          case u'a': {
            flow.linkOpen = true;
            flow.linkName = tag.params;
            linkStart = x;
            const bool hot = !hovered_.empty() && hovered_ == flow.linkName;
            flow.colors.push_back(hot ? pm_->GetDefaultLinkHoverFontColor() : pm_->GetDefaultLinkFontColor());
            flow.fonts.push_back(Derive(Font(flow), false, true));
            break;
          }
          case u'b':
            flow.fonts.push_back(Derive(Font(flow), true, false));
            break;
          case u'u':
            flow.fonts.push_back(Derive(Font(flow), false, true));
            break;
          case u'c': {
            uint32_t color = ParseHexColor(tag.params);
            if (color < 0x1000000u) color |= 0xFF000000u;
            flow.colors.push_back(color);
            break;
          }
          case u'f': {
            const std::u16string_view id = tag.params.substr(0, std::min(tag.params.find(u' '), tag.params.size()));
            flow.fonts.push_back(pm_->GetFont(id));
            break;
          }
          case u'g':
            flow.glows.push_back(ParseDecimal(tag.params));
            break;
          case u'i':
            if (!Image(tag.params, top, height, x, grow, draw, result)) {
              flow.pos = at;  // taken again at the start of the next line
              ended = true;
            }
            break;
          case u'n':
            if (!(style_ & platform::kDtSingleLine)) ended = true;
            break;
          case u'p': {
            flow.paragraphs.push_back(TagNumber(tag.params));
            if (x > rc_.left) {
              ended = true;
            } else {
              const platform::TEXTMETRICW& tm = Select(Font(flow));
              grow(Paragraph(flow) + tm.tmHeight + tm.tmExternalLeading);
            }
            break;
          }
          case u'r':
            flow.raw = true;
            break;
          case u's':
            flow.selected = !flow.selected;
            break;
          case u'x':
            x = Held(int64_t{x} + TagNumber(tag.params), rc_.left - kReach, rc_.right + kReach);
            break;
          case u'y':
            if (growing) height = TagNumber(tag.params);
            break;
          default:
            break;
        }
        continue;
      }

      // A run of text: an escaped bracket, or everything up to the next tag or line end.
      std::u16string_view run;
      if (tag.kind == MarkupTag::kEscape) {
        literal_ = tag.literal;
        run = std::u16string_view(&literal_, 1);
      } else {
        size_t end = flow.pos + 1;
        while (end < text_.size() && text_[end] != u'\n' && text_[end] != u'\r' &&
               ReadMarkupTag(text_, end, flow.raw).kind == MarkupTag::kText) {
          ++end;
        }
        run = text_.substr(flow.pos, end - flow.pos);
      }
      const HFONT font = Font(flow);
      const platform::TEXTMETRICW& tm = Select(font);
      grow(Paragraph(flow) + tm.tmHeight + tm.tmExternalLeading);
      const int available = rc_.right - x;
      size_t count = run.size();
      bool cut = false;
      bool ellipsis = false;
      // The estimate from the widest character spares measuring runs far from the edge; a run the
      // estimate lets through is still checked against the edge with its real width.
      const bool nearEdge = static_cast<int64_t>(tm.tmMaxCharWidth) * static_cast<int64_t>(run.size()) >= available;
      int width = nearEdge ? 0 : Measure(run).cx;
      if (nearEdge || x + width > rc_.right) {
        const size_t fit = Fitting(run, available);
        if (fit < run.size()) {
          cut = true;
          count = fit;
          if ((style_ & platform::kDtWordBreak) && count > 0) {
            size_t boundary = count;
            while (boundary > 0 && !BreaksAfter(run[boundary - 1])) --boundary;
            if (boundary > 0) {
              count = boundary;
            } else if (x > rc_.left && (previous == 0 || BreaksAfter(previous))) {
              count = 0;  // the whole word moves to the next line
            }
          }
          // A line takes at least one character.
          if (count == 0 && x == rc_.left) count = (run.size() > 1 && IsHighSurrogate(run[0])) ? 2 : 1;
          ellipsis = (style_ & platform::kDtEndEllipsis) != 0;
        }
      }
      // Characters given up for the ellipsis are consumed with the run.
      const size_t consumed = count;
      if (ellipsis) count = WholeCharacters(run, count > 2 ? count - 2 : count > 0 ? count - 1 : 0);
      const std::u16string_view shown = run.substr(0, count);
      if (cut || width == 0) width = shown.empty() ? 0 : Measure(shown).cx;
      if (draw && !shown.empty()) {
        const int y = top + height - tm.tmHeight - tm.tmExternalLeading;
        const RECT box{x, y, x + width, y + tm.tmHeight};
        if (flow.selected) CUIRender::DrawColor(hdc_, pm_, box, pm_->GetDefaultSelectedBkColor());
        CUIRender::PaintTextRun(hdc_, pm_, box, shown, font, Color(flow), style_, Glow(flow), paintMode_);
      }
      x += width;
      if (ellipsis) {
        const std::u16string_view dots = u"...";
        const int dotsWidth = Measure(dots).cx;
        if (draw) {
          const int y = top + height - tm.tmHeight - tm.tmExternalLeading;
          CUIRender::PaintTextRun(hdc_, pm_, RECT{x, y, x + dotsWidth, y + tm.tmHeight}, dots, font, Color(flow),
                                  style_, Glow(flow), paintMode_);
        }
        x += dotsWidth;
      }
      if (consumed > 0) previous = run[consumed - 1];
      if (tag.kind == MarkupTag::kEscape) {
        if (consumed > 0) flow.pos += tag.length;
      } else {
        flow.pos += consumed;
      }
      if (cut) ended = true;
    }
    result.right = std::max(result.right, x);
    if (output && flow.linkOpen) RecordLink(flow, linkStart, x, top);
    if (output) {
      for (int i = firstLink; i < found_; ++i) links_[i].bottom = top + height;
    }
    result.height = height;
    return result;
  }

  // The i tag: one frame of a horizontal strip. False when it does not fit on a line that already
  // holds something.
  template <typename Grow>
  bool Image(std::u16string_view params, int top, int height, int& x, const Grow& grow, bool draw, LineResult& result) {
    const InlineImage picture = ReadInlineImage(params);
    CUIResManager* resources = pm_->GetResManager();
    tagImageInfo* image = resources != nullptr ? resources->GetImage(picture.name, picture.type, 0, kImagePlain) : nullptr;
    if (image == nullptr) return true;
    const int frameWidth = image->width / picture.frames;
    const int h = image->height;
    if (x + frameWidth > rc_.right && x > rc_.left) return false;
    grow(h);
    const int lineHeight = std::max(height, h);
    const int y = h < lineHeight ? top + (lineHeight - h) / 2 : top + lineHeight - h;
    result.imageBottom = std::max(result.imageBottom, y + h);
    if (draw) {
      const RECT dest{x, y, x + frameWidth, y + h};
      const RECT source{picture.index * frameWidth, 0, (picture.index + 1) * frameWidth, h};
      if (image->bitmap != nullptr) {
        CUIRender::DrawBitmapNineGridPlus(hdc_, image->bitmap.get(), dest, dest, source, RECT{}, false, image->mask,
                                          1.0f, false, false);
      } else {
        CUIRender::DrawBitmapNineGrid(hdc_, image->dib.get(), dest, dest, source, RECT{}, image->alpha, 255, false,
                                      false, false);
      }
    }
    x += frameWidth;
    return true;
  }

  platform::HDC hdc_;
  IUIRenderHost* pm_;
  RECT rc_;
  std::u16string_view text_;
  uint32_t color_;
  HFONT font_;
  UINT style_;
  int glow_;
  int paintMode_;
  bool measure_;
  RECT* links_;
  std::u16string* names_;
  int capacity_;
  std::u16string hovered_;
  int found_ = 0;
  char16_t literal_ = 0;
  std::map<HFONT, platform::TEXTMETRICW> metrics_;
};

}  // namespace

void CUIRender::PaintMarkupText(platform::HDC hdc, IUIRenderHost* pm, RECT& rc, std::u16string_view text,
                                uint32_t color, RECT* links, std::u16string* linkNames, int* linkCount,
                                std::u16string_view fontId, UINT style, int glow, int paintMode) {
  const int capacity = linkCount != nullptr ? std::max(0, *linkCount) : 0;
  if (linkCount != nullptr) *linkCount = 0;
  if (hdc == nullptr || pm == nullptr || text.empty() || platform::IsRectEmpty(rc)) return;
  const bool measure = (style & platform::kDtCalcRect) != 0;

  std::optional<CUIRenderClip> clip;
  if (!measure) {
    clip.emplace();
    ClipToRect(hdc, rc, *clip);
  }
  if (!measure && (style & (platform::kDtCenter | platform::kDtRight | platform::kDtVCenter | platform::kDtBottom))) {
    // Wrapped text is measured at the width it wraps to, single lines without a limit.
    const bool wraps = (style & platform::kDtWordBreak) && !(style & platform::kDtSingleLine);
    RECT extent{0, 0, wraps ? platform::Width(rc) : 9999, 100};
    PaintMarkupText(hdc, pm, extent, text, color, nullptr, nullptr, nullptr, fontId, style | platform::kDtCalcRect,
                    glow, paintMode);
    if (style & platform::kDtSingleLine) {
      const int width = platform::Width(extent);
      if (style & platform::kDtCenter) {
        rc.left += (platform::Width(rc) - width) / 2;
        rc.right = rc.left + width;
      } else if (style & platform::kDtRight) {
        rc.left = rc.right - width;
      }
    }
    const int height = platform::Height(extent);
    if (style & platform::kDtVCenter) {
      rc.top += (platform::Height(rc) - height) / 2;
      rc.bottom = rc.top + height;
    } else if (style & platform::kDtBottom) {
      rc.top = rc.bottom - height;
    }
  }

  // The link the mouse is over, from the rectangles of the previous paint.
  std::u16string hovered;
  if (links != nullptr && linkNames != nullptr) {
    const platform::POINT mouse = pm->GetMousePos();
    for (int i = 0; i < capacity; ++i) {
      if (platform::PtInRect(links[i], mouse)) {
        hovered = linkNames[i];
        break;
      }
    }
  }

  const platform::HFONT font = WindowFont(hdc, pm, fontId);
  const platform::HFONT oldFont = platform::SelectObject(hdc, font);
  const int oldMode = platform::SetBkMode(hdc, platform::kTransparent);
  const platform::COLORREF oldText = platform::SetTextColor(hdc, ToColorRef(color));
  const platform::COLORREF oldBack = platform::SetBkColor(hdc, ToColorRef(pm->GetDefaultSelectedBkColor()));

  MarkupLayout layout(hdc, pm, rc, text, color, font, style, glow, paintMode, links, linkNames, capacity,
                      std::move(hovered));
  const auto [bottom, right] = layout.Run();
  if (linkCount != nullptr) *linkCount = layout.found();
  if (measure) {
    rc.bottom = bottom;
    rc.right = std::min(rc.right, right);
  }

  platform::SetBkColor(hdc, oldBack);
  platform::SetTextColor(hdc, oldText);
  platform::SetBkMode(hdc, oldMode);
  if (oldFont != nullptr) platform::SelectObject(hdc, oldFont);
}

}  // namespace norui
