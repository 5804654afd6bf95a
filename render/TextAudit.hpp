#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Enums.hpp"
#include "core/foundation/RectI.hpp"
#include "render/TextFace.hpp"

namespace Halvane::Core::Rendering {

class Canvas;

// The fit check's record of one frame: every text drawn, the pixels it set and the box it has to stay
// in (the button it labels, the panel or row it is written in, the toast's box, or the canvas). A
// renderer draws into a canvas that has one (Canvas::Audit) only in a test or a tool; otherwise nothing
// is recorded and nothing costs anything.
//
// The widgets name the boxes as they draw them: a panel is the box of the texts drawn after it, until
// the next panel or the end of the screen's layers; a button, a row or the toast is the box of the texts
// drawn inside it (Scope). An overlay that covers the screen under it starts a new layer, so that the
// texts it hides are not said to collide with its own.
//
// The check itself (Faults) knows nothing of any language: a text fits when its pixels stay inside its
// box, clear of the box's frame, clear of every other text of its layer and of the buttons drawn over
// that layer.
struct TextAudit {
    enum class BoxKind : int32_t {
        Screen = 0,  // the canvas: a text drawn straight over the picture
        Panel = 1,   // a framed panel (Panel, a summary's frame): inside its frame, 1 px clear of it
        Row = 2,     // a row with a rule or frame of its own (a ware): inside it, 1 px clear of it
        Button = 3,  // a button's label: inside its frame
        Toast = 4,   // the toast's box: inside its rules, 1 px clear of them
        Band = 5,    // a row of a table or list, marked by its fill only: 1 px of it kept on each side
    };
    struct Box {
        RectI Rect{0, 0, 384, 216};
        BoxKind Kind = BoxKind::Screen;
    };
    struct Entry {
        ScreenId Screen = ScreenId::Title;
        std::string Text;
        int X = 0;  // where it was drawn, canvas px, and at what scale
        int Y = 0;
        int Scale = 1;
        RectI Ink;  // the pixels it set (empty for a text that sets none)
        Box In;     // the box it must stay in
        int Layer = 0;
    };
    // One text that does not fit: out of its box, or too close to another text (Other).
    struct Fault {
        size_t Entry = 0;
        size_t Other = SIZE_MAX;  // SIZE_MAX: the box
        std::string What;
    };

    // The screen whose frame is being drawn; set by GameRenderer::Render.
    ScreenId Screen = ScreenId::Title;
    std::vector<Entry> Entries;
    struct Drawn {
        RectI Rect;
        int Layer = 0;
    };
    std::vector<Drawn> Buttons;  // every button drawn, with or without a label
    Box Current;
    int Layer = 0;
    bool Paused = false;  // texts of the world (floating numbers) are not checked

    // A new frame of `screen`: the entries of the last one are dropped.
    void Begin(ScreenId screen);
    // A text drawn at (x, y) in `face`: its ink is found by drawing it again on a scratch canvas.
    void Record(TextFace face, std::string_view text, int x, int y, int scale);
    // The box of the texts drawn from now on, until the next call.
    void SetBox(RectI rect, BoxKind kind);
    // An overlay covers what was drawn so far.
    void NewLayer();
    // A button drawn at `rect`: no text of the layers under it may run beneath it.
    void AddButton(RectI rect);

    // The box for the texts drawn while it lives, then the one before it again. Does nothing without an
    // audit.
    class Scope {
    public:
        Scope(TextAudit* audit, RectI rect, BoxKind kind);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TextAudit* _audit;
        Box _saved;
    };
    // No text is recorded while it lives (the world's floating numbers and prompts over the room).
    class Pause {
    public:
        explicit Pause(TextAudit* audit);
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        TextAudit* _audit;
        bool _saved = false;
    };

    // px between a box's edge and the ink it holds: the frame's own pixel and the clear pixel beside it.
    static int Inset(BoxKind kind);
    static std::string_view KindName(BoxKind kind);
    // Every text of the frame that does not fit.
    std::vector<Fault> Faults() const;
};

}  // namespace Halvane::Core::Rendering
