/*
 * Finds texts that do not fit in a drawn frame. Begin empties the record, then each Record call
 * stores a text's ink together with the box and layer that are current at that moment, so SetBox,
 * NewLayer or a Scope must come before the texts they apply to. Faults then reads the finished
 * record without changing it and names its entries by index, so its result is good only until the
 * next Begin.
 */
#include "render/TextAudit.hpp"

#include <algorithm>
#include <cstdlib>

#include "render/Canvas.hpp"
#include "render/Text.hpp"

namespace Halvane::Core::Rendering {

namespace {

bool Inside(const RectI& inner, const RectI& outer) {
    return inner.X >= outer.X && inner.Y >= outer.Y && inner.X + inner.W <= outer.X + outer.W &&
           inner.Y + inner.H <= outer.Y + outer.H;
}

// Right and bottom edges are exclusive, so rectangles that merely share an edge do not overlap.
bool Overlap(const RectI& a, const RectI& b) {
    return a.X < b.X + b.W && b.X < a.X + a.W && a.Y < b.Y + b.H && b.Y < a.Y + a.H;
}

RectI Grown(const RectI& r, int by) { return RectI(r.X - by, r.Y - by, r.W + 2 * by, r.H + 2 * by); }

// A text's shadow is the same text drawn a scale step right and down: the two are one text.
bool ShadowPair(const TextAudit::Entry& a, const TextAudit::Entry& b) {
    // At scale 2 a shadow at (12, 12) and its text at (10, 10) differ by 2, within s, and count as
    // a pair.
    const int s = std::max(a.Scale, b.Scale);
    return a.Text == b.Text && std::abs(a.X - b.X) <= s && std::abs(a.Y - b.Y) <= s;
}

std::string RectText(const RectI& r) {
    return "(" + std::to_string(r.X) + ", " + std::to_string(r.Y) + ", " + std::to_string(r.W) + " × " +
           std::to_string(r.H) + ")";
}

}  // namespace

void TextAudit::Begin(ScreenId screen) {
    Screen = screen;
    Entries.clear();
    Buttons.clear();
    Current = Box{};
    Layer = 0;
    Paused = false;
}

void TextAudit::Record(TextFace face, std::string_view text, int x, int y, int scale) {
    if (Paused || text.empty()) return;
    const int s = scale < 2 ? 1 : scale;
    // The text again, alone on a transparent scratch canvas large enough for every line of it.
    const int w = std::max(1, Text::Measure(face, text, s));
    const int h = Text::LineCount(text) * Text::LineStep * s;
    Canvas scratch(w, h);
    Text::Draw(face, scratch, text, 0, 0, Rgba(255, 255, 255, 255), s);
    // The bounds start inside out, so the first inked pixel sets all four, and right stays -1 when
    // there is none.
    int left = w, top = h, right = -1, bottom = -1;
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            if (scratch.Pixels[(static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4 + 3] ==
                0)
                continue;
            left = std::min(left, px);
            right = std::max(right, px);
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        }
    }
    Entry e;
    e.Screen = Screen;
    e.Text = std::string(text);
    e.X = x;
    e.Y = y;
    e.Scale = s;
    // The bounds are inclusive, hence the + 1: left 1 and right 5 give a width of 5. Text without
    // ink, such as spaces, gets width 0, which Faults skips.
    e.Ink = right < 0 ? RectI(x, y, 0, 0) : RectI(x + left, y + top, right - left + 1, bottom - top + 1);
    e.In = Current;
    e.Layer = Layer;
    Entries.push_back(std::move(e));
}

void TextAudit::SetBox(RectI rect, BoxKind kind) { Current = Box{rect, kind}; }

void TextAudit::NewLayer() {
    ++Layer;
    Current = Box{};
}

void TextAudit::AddButton(RectI rect) { Buttons.push_back(Drawn{rect, Layer}); }

TextAudit::Scope::Scope(TextAudit* audit, RectI rect, BoxKind kind) : _audit(audit) {
    if (_audit == nullptr) return;
    // The box is saved by value, so nested scopes each bring back the one around them. The audit
    // must outlive the scope.
    _saved = _audit->Current;
    _audit->SetBox(rect, kind);
}

TextAudit::Scope::~Scope() {
    if (_audit != nullptr) _audit->Current = _saved;
}

TextAudit::Pause::Pause(TextAudit* audit) : _audit(audit) {
    if (_audit == nullptr) return;
    // Keeping the old flag lets an inner pause end without ending the outer one.
    _saved = _audit->Paused;
    _audit->Paused = true;
}

TextAudit::Pause::~Pause() {
    if (_audit != nullptr) _audit->Paused = _saved;
}

int TextAudit::Inset(BoxKind kind) {
    switch (kind) {
        case BoxKind::Screen: return 0;
        case BoxKind::Panel: return 2;
        case BoxKind::Row: return 2;
        case BoxKind::Button: return 1;
        case BoxKind::Toast: return 2;
        case BoxKind::Band: return 1;
    }
    // Reached only by a value outside the enum.
    return 0;
}

std::string_view TextAudit::KindName(BoxKind kind) {
    switch (kind) {
        case BoxKind::Screen: return "screen";
        case BoxKind::Panel: return "panel";
        case BoxKind::Row: return "row";
        case BoxKind::Button: return "button";
        case BoxKind::Toast: return "toast";
        case BoxKind::Band: return "band";
    }
    return "box";
}

std::vector<TextAudit::Fault> TextAudit::Faults() const {
    std::vector<Fault> faults;
    for (size_t i = 0; i < Entries.size(); ++i) {
        const Entry& e = Entries[i];
        if (e.Ink.W == 0) continue;
        const int in = Inset(e.In.Kind);
        // The inset comes off both sides: a panel at X 10 with W 100 leaves columns 12 to 107 for
        // ink.
        const RectI room(e.In.Rect.X + in, e.In.Rect.Y + in, e.In.Rect.W - 2 * in, e.In.Rect.H - 2 * in);
        if (!Inside(e.Ink, room)) {
            faults.push_back(Fault{i, SIZE_MAX,
                                   "ink " + RectText(e.Ink) + " leaves its " + std::string(KindName(e.In.Kind)) + " " +
                                       RectText(e.In.Rect)});
        }
        // Too close to another text of its layer: the two would read as one, or touch.
        for (size_t j = i + 1; j < Entries.size(); ++j) {
            // Starting at i + 1 reports each pair once, under the text recorded first.
            const Entry& o = Entries[j];
            if (o.Layer != e.Layer || o.Ink.W == 0 || ShadowPair(e, o)) continue;
            // Growing one side by 1 demands a clear pixel between the inks: ink in columns 10 to
            // 14 collides with ink starting at 15, but not at 16.
            if (Overlap(Grown(e.Ink, 1), o.Ink)) faults.push_back(Fault{i, j, "touches “" + o.Text + "”"});
        }
        // Under a button drawn over it on the same layer.
        if (e.In.Kind == BoxKind::Button) continue;
        // Button labels were skipped above, since they lie on their own button. The first button
        // hit is enough, so a text gets at most one such fault.
        for (const Drawn& b : Buttons) {
            if (b.Layer != e.Layer || !Overlap(e.Ink, b.Rect)) continue;
            faults.push_back(Fault{i, SIZE_MAX, "runs under the button " + RectText(b.Rect)});
            break;
        }
    }
    return faults;
}

}  // namespace Halvane::Core::Rendering
