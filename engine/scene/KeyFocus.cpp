/*
 * Moves a keyboard focus between the controls of a scene and shows it with a ring. handleKey lists
 * the reachable controls, lands the focus on one if it has none there, and then moves it or passes
 * the key to the control. sync checks that the focused control can still be reached and puts the
 * ring around it, so a focus change made by a key shows in the ring only at the next sync. shown_
 * ties these together: a key press sets it, pointerUsed clears it, and without it no ring is
 * placed.
 */
#include "engine/scene/KeyFocus.h"

#include "engine/render/Canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {

// Two controls whose focus points lie closer than this vertically read as one row.
constexpr float kRowTolerance = 24;
// The ring, outside the control so it hides none of it: a strong blue band edged in white on
// both sides, so it stands out on light screens and dark dialogs alike.
constexpr float kRingGap = 1;
constexpr float kRingEdge = 1;
constexpr float kRingBand = 3;
constexpr Color4B kRingEdgeColour{255, 255, 255, 255};
constexpr Color4B kRingBandColour{0, 84, 210, 255};

// A node whose content size is the outer edge of the ring; placeRing sizes it and draw fills three
// nested frames inwards from that edge.
class FocusRing : public Node {
public:
    static FocusRing* create() {
        return createAutoreleased(new FocusRing, [](FocusRing& ring) { return ring.init(); });
    }
    // topScope and collect skip nodes that are not described, so the ring can never become a focus
    // target itself.
    bool isDescribed() const override { return false; }
    Rect drawnBounds() const override { return {Vec2{0, 0}, getContentSize()}; }
    void draw(DrawContext& context, const Affine& world) override {
        Affine toCanvas = context.canvasFromDesign * world;
        Size size = getContentSize();
        // The insets are 0, 1 and 4, so the frames touch without overlapping and take up 5 units
        // on each side.
        frame(context, toCanvas, size, 0, kRingEdge, kRingEdgeColour);
        frame(context, toCanvas, size, kRingEdge, kRingBand, kRingBandColour);
        frame(context, toCanvas, size, kRingEdge + kRingBand, kRingEdge, kRingEdgeColour);
    }

private:
    // A band `width` wide, `inset` inside the node's box.
    static void frame(DrawContext& context, const Affine& toCanvas, Size size, float inset,
                      float width, Color4B colour) {
        float w = size.width - 2 * inset, h = size.height - 2 * inset;
        // With no room for a hole in the middle, the bars would overlap or get a negative length.
        if (w <= 2 * width || h <= 2 * width)
            return;
        auto bar = [&](float x, float y, float bw, float bh) {
            context.canvas.fillRect({bw, bh}, toCanvas * Affine::translation(inset + x, inset + y),
                                    colour);
        };
        // The upright bars leave out the corners, which the level bars already fill: for w = 98, h
        // = 38 and width 3 they are 32 high.
        bar(0, 0, w, width);
        bar(0, h - width, w, width);
        bar(0, width, width, h - 2 * width);
        bar(w - width, width, width, h - 2 * width);
    }
};

// Also false for a node that has been taken off the scene, since the walk up then ends at null
// instead of at `scene`.
bool showsAll(const Node* node, const Node* scene) {
    for (; node && node != scene; node = node->getParent())
        if (!node->isVisible())
            return false;
    return node == scene;
}

// The topmost drawn scope of the subtree, if any: the last one in drawing order.
Node* topScope(Node* node) {
    Node* found = nullptr;
    for (auto& child : node->getChildren()) {
        if (!child->isVisible() || !child->isDescribed())
            continue;
        // A scope is not searched further, so of two nested scopes the outer one is found; among
        // siblings the later one replaces the earlier.
        if (child->isFocusScope())
            found = child.get();
        else if (Node* inner = topScope(child.get()))
            found = inner;
    }
    return found;
}

// Parents come before their children, and a hidden or undescribed node takes its whole subtree
// out. Focusable nodes are searched too, as they may hold further controls.
void collect(Node* node, std::vector<Node*>& out) {
    for (auto& child : node->getChildren()) {
        if (!child->isVisible() || !child->isDescribed())
            continue;
        if (child->isFocusable())
            out.push_back(child.get());
        collect(child.get(), out);
    }
}

bool contains(const std::vector<Node*>& nodes, const Node* node) {
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// The nearest control in the direction (dx, dy) from `from`: along the direction first, with a
// sideways distance counting double, so a control in line wins over a nearer one off to the side.
Node* nearest(const std::vector<Node*>& nodes, Node* from, float dx, float dy) {
    Vec2 p = from->focusPoint();
    Node* best = nullptr;
    float bestScore = 0;
    for (Node* node : nodes) {
        if (node == from)
            continue;
        Vec2 q = node->focusPoint();
        float along = (q.x - p.x) * dx + (q.y - p.y) * dy;
        float aside = std::fabs((q.x - p.x) * dy - (q.y - p.y) * dx);
        // Drops whatever lies behind or level with the start, which would otherwise score well by
        // being close.
        if (along < 1)
            continue;
        // Going right, a control 100 ahead in line scores 100, while one 60 ahead and 30 aside
        // scores 60 + 2 * 30 = 120 and loses.
        float score = along + 2 * aside;
        if (!best || score < bestScore) {
            best = node;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

Node* KeyFocus::scope(Node* scene) {
    return scene ? topScope(scene) : nullptr;
}

std::vector<Node*> KeyFocus::reachable(Node* scene) {
    std::vector<Node*> out;
    if (!scene)
        return out;
    Node* scope = topScope(scene);
    // With a scope on show, nothing outside it can be reached, which keeps the focus inside an
    // open dialog.
    collect(scope ? scope : scene, out);
    return out;
}

std::vector<Node*> KeyFocus::controls(Node* scene) {
    std::vector<Node*> out = reachable(scene);
    struct Placed {
        Node* node;
        Vec2 point;
    };
    std::vector<Placed> placed;
    for (Node* node : out)
        placed.push_back({node, node->focusPoint()});
    // Larger y is higher on the screen. Stable sorting keeps controls at the same point in scene
    // order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.point.y > b.point.y; });
    // Rows from the top, each read from the left.
    std::size_t start = 0;
    while (start < placed.size()) {
        std::size_t end = start + 1;
        // Measured from the row's first control, not from the previous one, so rows cannot creep:
        // heights 300, 280 and 260 give a row of two and a new row at 260, which is 40 below the
        // first.
        while (end < placed.size() && placed[start].point.y - placed[end].point.y < kRowTolerance)
            ++end;
        std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(start),
                         placed.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Placed& a, const Placed& b) { return a.point.x < b.point.x; });
        start = end;
    }
    for (std::size_t i = 0; i < placed.size(); ++i)
        out[i] = placed[i].node;
    return out;
}

// Takes the scope's own default only if it is in the list, as it may be hidden or not focusable,
// and otherwise the first control. Null only when nothing is reachable.
Node* KeyFocus::initial(Node* scene, const std::vector<Node*>& reachable) const {
    if (reachable.empty())
        return nullptr;
    if (Node* scope = topScope(scene))
        if (Node* preferred = scope->focusDefault(); contains(reachable, preferred))
            return preferred;
    return reachable.front();
}

void KeyFocus::focus(Node* node) {
    // Returning early leaves the mark as it is, so callers that have just turned shown_ on must
    // set the mark themselves.
    if (focused_.get() == node)
        return;
    if (focused_)
        focused_->setFocusMark(false);
    focused_ = node;
    if (focused_ && shown_)
        focused_->setFocusMark(true);
}

// Returns whether the key was used up. Even a press that ends in false turns the focus display on
// and may land the focus.
bool KeyFocus::handleKey(Node* scene, KeyCode key, bool pressed) {
    if (!scene || key == KeyCode::Back || key == KeyCode::Unknown)
        return false;
    if (!pressed)
        return false;
    // Read before shown_ is set, since the key that brings the focus into view must be told apart
    // from later ones.
    bool wasShown = shown_;
    shown_ = true;
    std::vector<Node*> reachable = controls(scene);
    bool landed = false; // the focus came to rest somewhere new without this key moving it
    if (!contains(reachable, focused_.get())) {
        focus(initial(scene, reachable));
        landed = true;
    }
    if (focused_)
        focused_->setFocusMark(true);
    // Tab and the direction keys then only reveal the focus and do not move it. Enter and Space
    // ignore this and press the control at once.
    bool arrivedNow = landed || !wasShown;
    Node* current = focused_.get();

    switch (key) {
    case KeyCode::Tab:
    case KeyCode::BackTab: {
        if (arrivedNow || !current || reachable.empty())
            return true;
        auto at = std::find(reachable.begin(), reachable.end(), current) - reachable.begin();
        auto n = static_cast<std::ptrdiff_t>(reachable.size());
        // Adding n - 1 steps back without a negative remainder: from 0 of 4 controls, (0 + 3) % 4
        // = 3, the last one.
        at = (at + (key == KeyCode::Tab ? 1 : n - 1)) % n;
        focus(reachable[static_cast<std::size_t>(at)]);
        return true;
    }
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::PageUp:
    case KeyCode::PageDown:
    case KeyCode::Home:
    case KeyCode::End: {
        if (arrivedNow || !current)
            return true;
        // The control is asked first, so one that uses arrow keys itself keeps the focus. The
        // paging keys, Home and End have no direction below and do nothing else.
        if (current->keyPressed(key))
            return true;
        float dx = key == KeyCode::Left ? -1.0f : key == KeyCode::Right ? 1.0f : 0.0f;
        float dy = key == KeyCode::Up ? 1.0f : key == KeyCode::Down ? -1.0f : 0.0f;
        if (dx != 0 || dy != 0)
            if (Node* next = nearest(reachable, current, dx, dy))
                focus(next);
        return true;
    }
    case KeyCode::Enter:
    case KeyCode::Space:
        if (current) {
            Ptr<Node> hold(current); // pressing may take the control off its scene
            current->keyPressed(key);
            return true;
        }
        return false;
    default:
        break;
    }
    // A control's own key presses it from anywhere it is reachable.
    for (Node* node : reachable)
        if (node->getAccessKey() == key) {
            // The press may change the scene and leave the raw pointers in `reachable` dangling,
            // so the loop returns right after it.
            Ptr<Node> hold(node);
            node->keyPressed(KeyCode::Enter);
            return true;
        }
    return false;
}

// focused_ is kept, so the next key shows the focus where it was if that control is still
// reachable.
void KeyFocus::pointerUsed() {
    if (!shown_)
        return;
    shown_ = false;
    if (focused_)
        focused_->setFocusMark(false);
    removeRing();
}

void KeyFocus::sync(Node* scene, bool transitioning) {
    if (!shown_)
        return;
    // Only the ring goes; shown_ and the focus stay, so a later sync can put it back.
    if (transitioning || !scene) {
        removeRing();
        return;
    }
    // The list of controls is built only if the simpler tests pass and a scope is on show, where a
    // visible control may still lie outside the scope.
    if (!focused_ || !showsAll(focused_.get(), scene) || !focused_->isFocusable() ||
        (topScope(scene) && !contains(controls(scene), focused_.get()))) {
        std::vector<Node*> reachable = controls(scene);
        if (!contains(reachable, focused_.get()))
            focus(initial(scene, reachable));
        if (focused_)
            focused_->setFocusMark(true);
    }
    placeRing(scene);
}

void KeyFocus::placeRing(Node* scene) {
    if (!focused_) {
        removeRing();
        return;
    }
    if (!ring_)
        ring_ = FocusRing::create();
    // True after removeRing as well as after a scene change; the ring is detached first because it
    // may still hang in the former scene.
    if (ring_->getParent() != scene) {
        removeRing();
        scene->addChild(ring_.get(), INT_MAX);
    }
    Rect box = focused_->focusBounds();
    // 1 + 2 + 3 = 6 on each side, so a 100x40 control gets a 112x52 ring whose frames fill the
    // outer 5 and leave a gap of 1.
    float margin = kRingGap + 2 * kRingEdge + kRingBand;
    Vec2 origin = scene->convertToNodeSpace({box.origin.x - margin, box.origin.y - margin});
    Size size{box.size.width + 2 * margin, box.size.height + 2 * margin};
    if (ring_->getPosition() != origin)
        ring_->setPosition(origin);
    // Marked dirty only when the size differs, so a ring at rest does not ask for a redraw at
    // every sync.
    if (ring_->getContentSize() != size) {
        ring_->setContentSize(size);
        ring_->markDirty();
    }
}

// Detaches the ring but keeps it in ring_, so placeRing can use the same node again.
void KeyFocus::removeRing() {
    if (ring_ && ring_->getParent())
        ring_->removeFromParent();
}

} // namespace engine
