#pragma once
// The scene-graph node: transform, hierarchy, life cycle, schedules, actions, input listeners,
// drawing and self-description. Every visible thing of the engine and the game is a Node.

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/input/Touch.h"
#include "engine/scene/Damage.h"

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Action;
class TouchListener;
class KeyListener;
class Canvas;

// Where and how a subtree is drawn: canvas pixels from design units.
struct DrawContext {
    Canvas& canvas;
    Affine canvasFromDesign;
    // While not 0, visit draws nothing until it reaches the node with this serial, which then
    // draws, as does everything after it (the director's redraw under an opaque node).
    uint64_t drawFrom = 0;
};

class Node : public Ref {
public:
    static Node* create();
    virtual bool init() { return true; }

    // Hierarchy. A parent holds a reference to each child; children draw in (local z, arrival)
    // order.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Cleanup stops the child's actions and schedules (recursively) before it is detached.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    // In drawing order.
    const std::vector<Ptr<Node>>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // Properties.
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 getPosition() const { return position_; }
    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the node's origin (not its anchor) sits at its position; rotation and scale still
    // turn about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // The tint multiplies this node's own pixels (not its children's).
    virtual void setColor(Color3B color);
    Color3B getColor() const { return color_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }

    // Transforms and conversions through the whole chain of parents.
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    // Relative to the anchor point instead of the content box's bottom-left corner.
    Vec2 convertToNodeSpaceAR(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The content box in the parent's space.
    Rect getBoundingBox() const;

    // Life cycle: called as the node joins and leaves the running scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops actions and schedules of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Schedules. The per-frame update calls update(dt); interval callbacks first fire one
    // interval after scheduling and repeat without end. Both run only while the node is
    // running and not paused.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Pauses this node's schedules, actions and listeners (not its children's).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }
    // Running and not paused: schedules, actions and listeners are live.
    bool isActive() const { return running_ && !paused_; }

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    std::size_t getNumberOfRunningActions() const;

    // Input listeners, offered events at this node's place in the scene graph while it is active.
    void addTouchListener(TouchListener* listener);
    void addKeyListener(KeyListener* listener);
    void removeAllListeners();
    const std::vector<Ptr<TouchListener>>& touchListeners() const { return touchListeners_; }
    const std::vector<Ptr<KeyListener>>& keyListeners() const { return keyListeners_; }

    // Drawing: visit draws children with negative z, then this node, then the rest.
    virtual void visit(DrawContext& context, const Affine& parentWorld);
    // The walk every drawing-order pass shares: `eachChild` for the children with negative z,
    // then `self`, then `eachChild` for the rest.
    template <class EachChild, class Self>
    void inDrawOrder(EachChild&& eachChild, Self&& self) const;
    virtual void draw(DrawContext& context, const Affine& world);
    // The node-space rectangle this node's own drawing stays within; empty (the default) for
    // nodes that draw nothing themselves.
    virtual Rect drawnBounds() const;
    // The same region as up to damage::kMostDrawnAreas node-space boxes that may overlap; the
    // default is drawnBounds() alone. Returns how many were written.
    virtual int drawnAreas(std::array<Rect, damage::kMostDrawnAreas>& out) const;
    // A node-space rectangle in which every pixel this node draws itself is opaque, whatever
    // lies below; empty (the default) when none is known. What is drawn before the node does
    // not show there, so the director need not draw it.
    virtual Rect opaqueArea() const { return {}; }
    // Lists this subtree as visit would draw it, with each node's canvas box, so the director
    // can tell which region of the frame changed.
    void collectDrawn(damage::DrawList& list, const Affine& canvasFromParent) const;
    // Reports that this node's look changed. Widgets call it from every setter that changes
    // what they draw; a part drawn by another node reports to that node instead.
    void markDirty();
    // Reports that only this node-space part of its drawing changed and it stays in place.
    void markDirtyPart(Rect local);
    void setDrawnBy(Node* owner) { drawnBy_ = owner; }
    uint64_t serial() const { return serial_; }

    // Keyboard play (scene/KeyFocus.h). A control the keyboard reaches says so and handles the
    // keys pressed on it (true when it used the key). A node that takes every touch meant for
    // what lies below it (a dialog's veil) is a scope: the keyboard reaches only the controls
    // inside the topmost one, starting on its default.
    virtual bool isFocusable() const { return false; }
    virtual bool keyPressed(KeyCode) { return false; }
    virtual bool isFocusScope() const { return false; }
    virtual Node* focusDefault() const { return nullptr; }
    // Where the focus ring goes, in design space: the node's box by default.
    virtual Rect focusBounds() const;
    // Where reading order and the arrow keys measure from: the centre of focusBounds by default.
    virtual Vec2 focusPoint() const;
    // A key that presses this control wherever the focus is, while the keyboard reaches it.
    void setAccessKey(KeyCode key) { accessKey_ = key; }
    KeyCode getAccessKey() const { return accessKey_; }
    // Set on the focused control while the ring shows: dumps give it "focus": true.
    void setFocusMark(bool marked) { focusMark_ = marked; }
    bool hasFocusMark() const { return focusMark_; }
    // Touch screens (scene/TouchAreas.h): a control whose touch area may grow past its box to a
    // thumb's size says so; the area, in design space, is set only on a touch screen, and dumps
    // then give it as "touchArea".
    virtual bool growsTouchArea() const { return false; }
    void setTouchArea(std::optional<Rect> area) { touchArea_ = area; }
    const std::optional<Rect>& getTouchArea() const { return touchArea_; }
    // What a screen reader says for this node (scene/Spoken.h); "" leaves it to the game's namer.
    void setAccessibleName(std::string name) { accessibleName_ = std::move(name); }
    const std::string& getAccessibleName() const { return accessibleName_; }
    // False for what only the engine draws over a scene (the focus ring): dumps leave it out.
    virtual bool isDescribed() const { return true; }

    // Self-description for dumps and tests. Derived classes add their own fields.
    virtual void describe(nlohmann::json& out) const;
    // The most derived class's name, without namespace.
    std::string typeName() const;

protected:
    Node();
    ~Node() override;
    void sortChildrenIfNeeded() const;

private:
    void insertChild(Node* child, int localZOrder);

    Node* parent_ = nullptr;
    mutable std::vector<Ptr<Node>> children_;
    mutable bool childrenSorted_ = true;
    unsigned arrival_ = 0;
    uint64_t serial_;         // unique for the stage: addresses are reused, serials never
    Node* drawnBy_ = nullptr; // the node that draws this one as its part, if any; not owned

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    Color3B color_ = Color3B::white();
    uint8_t opacity_ = 255;
    std::string name_;
    std::string accessibleName_;
    int tag_ = -1;
    int localZ_ = 0;

    bool running_ = false;
    bool paused_ = false;
    bool focusMark_ = false;
    KeyCode accessKey_ = KeyCode::Unknown;
    std::optional<Rect> touchArea_;
    std::vector<Ptr<TouchListener>> touchListeners_;
    std::vector<Ptr<KeyListener>> keyListeners_;
};

template <class EachChild, class Self>
void Node::inDrawOrder(EachChild&& eachChild, Self&& self) const {
    const auto& children = getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->localZ_ < 0; ++i)
        eachChild(*children[i]);
    self();
    for (; i < children.size(); ++i)
        eachChild(*children[i]);
}

// The node and its subtree as JSON: describe() of each node plus "children" in drawing order.
nlohmann::json describeTree(const Node* node);

} // namespace engine
