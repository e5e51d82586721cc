/*
 * Keeps a tree of nodes in which a parent holds references to its children and a child points back
 * without owning. Additions pass through insertChild(), which links the child before telling it
 * that it has entered a running parent. Setters store their value and report damage to the current
 * Stage, which also supplies the scheduler, the action manager and the serial and arrival
 * counters. visit() draws the tree and collectDrawn() lists it for damage tracking; both use
 * inDrawOrder() and the same transforms, so the list matches the picture.
 */
#include "engine/scene/Node.h"

#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Stage.h"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <typeinfo>

namespace engine {

using geometry::transformedBox;

namespace {
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
} // namespace

// A stage must be current before a node is made. The serial stays for life and identifies the node
// to damage tracking and to drawFrom, while the arrival number is renewed whenever the node joins
// a parent.
Node::Node() {
    Stage& stage = Stage::current();
    serial_ = stage.nextNodeSerial();
    arrival_ = stage.nextArrival();
}

// A node off the stage (being built, or on a scene below) is on no frame: whatever it draws is new
// to the frame when it enters (insertChild reports it then), or its scene is drawn whole.
void Node::markDirty() {
    // The owner may itself be drawn by another node, in which case the report climbs on to that
    // one. The chain must therefore not form a loop.
    if (drawnBy_)
        drawnBy_->markDirty();
    else if (running_)
        Stage::current().damage().nodeChanged(serial_);
}

void Node::markDirtyPart(Rect local) {
    if (drawnBy_) {
        // The rectangle is in this part's space and means nothing in the owner's, so the owner is
        // reported whole.
        drawnBy_->markDirty();
        return;
    }
    if (running_)
        Stage::current().damage().nodePartChanged(serial_, local);
}

Node::~Node() {
    // The scheduler and action manager refer to targets by address: forget this one.
    Stage& stage = Stage::current();
    stage.scheduler().unscheduleAll(this);
    stage.actions().removeAll(this);
    // Children and listeners may outlive this node when others hold references to them, so their
    // pointers back to it are cleared.
    for (auto& child : children_)
        child->parent_ = nullptr;
    for (auto& listener : touchListeners_)
        listener->owner_ = nullptr;
    for (auto& listener : keyListeners_)
        listener->owner_ = nullptr;
}

Node* Node::create() {
    return createAutoreleased(new Node, [](Node& node) { return node.init(); });
}

// Hierarchy -----------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // The child keeps the z order it already has, and the call goes through the virtual
    // two-argument form, so an override of that form sees it too.
    if (child)
        addChild(child, child->localZ_);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child)
        return;
    // Set before the insertion so that the child's onEnter can already read it. The tag and name
    // forms go straight to insertChild() and bypass an override of the two-argument form.
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child)
        return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (!child || child == this)
        return;
    // A node has at most one parent, so moving it means removing it from the old one first.
    if (child->parent_) {
        logf("addChild: node '%s' already has a parent; ignored", child->name_.c_str());
        return;
    }
    child->parent_ = this;
    child->localZ_ = localZOrder;
    // A fresh arrival number draws the child after its present siblings of the same z, even if it
    // was a child here before.
    child->arrival_ = Stage::current().nextArrival();
    children_.emplace_back(child);
    childrenSorted_ = false;
    // The child is linked by now, so its onEnter can reach its parent. A parent that is not
    // running passes the notification on later, from its own onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    // The child's drawing is what changes; this node's own stays as it was (a veil that gets a
    // panel is not redrawn under all of it).
    child->markDirty();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this)
        return;
    Ptr<Node> keep(child); // alive until the exit notifications are done
    // This has to come before onExit(), which clears running_: after that markDirty() reports
    // nothing and the old picture would stay on screen.
    child->markDirty();    // where it was drawn; this node's own drawing stays
    if (child->running_)
        child->onExit();
    if (cleanup)
        child->cleanup();
    child->parent_ = nullptr;
    children_.erase(std::find(children_.begin(), children_.end(), keep));
}

void Node::removeFromParent(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // The list is looked at afresh each time round, so a child that an exit handler adds here is
    // removed as well.
    while (!children_.empty())
        removeChild(children_.back().get(), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    // An unknown name gives null, which removeChild() ignores.
    removeChild(getChildByName(name), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

// Looks at direct children only. If several share the name, the first in the present order of the
// list wins, and a pending sort can change which one that is.
Node* Node::getChildByName(const std::string& name) const {
    for (auto& child : children_)
        if (child->name_ == name)
            return child.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (auto& child : children_)
        if (child->tag_ == tag)
            return child.get();
    return nullptr;
}

void Node::sortChildrenIfNeeded() const {
    if (childrenSorted_)
        return;
    // Sorting waits until the order is needed, so many additions in a row cost one sort. Children
    // with (z, arrival) of (0, 5), (0, 7) and (-1, 9) come out as 9, 5, 7 by arrival.
    std::stable_sort(children_.begin(), children_.end(),
                     [](const Ptr<Node>& a, const Ptr<Node>& b) {
                         if (a->localZ_ != b->localZ_)
                             return a->localZ_ < b->localZ_;
                         return a->arrival_ < b->arrival_;
                     });
    childrenSorted_ = true;
}

// This is the live list, not a copy. A caller whose loop may add or remove children has to copy it
// first, as onEnter() does.
const std::vector<Ptr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::setLocalZOrder(int z) {
    // Setting the same z again leaves the arrival number alone, so the node keeps its place among
    // its siblings.
    if (z == localZ_)
        return;
    localZ_ = z;
    if (parent_) {
        // The node joins its new layer as the latest arrival and draws over the siblings already
        // there.
        arrival_ = Stage::current().nextArrival();
        parent_->childrenSorted_ = false;
    }
    markDirty();
}

// Properties ----------------------------------------------------------------------------------

void Node::setPosition(Vec2 position) {
    position_ = position;
    markDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    markDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markDirty();
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    markDirty();
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    markDirty();
}

void Node::setScaleX(float scale) {
    scaleX_ = scale;
    markDirty();
}

void Node::setScaleY(float scale) {
    scaleY_ = scale;
    markDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markDirty();
}

void Node::setVisible(bool visible) {
    visible_ = visible;
    markDirty();
}

void Node::setColor(Color3B color) {
    color_ = color;
    markDirty();
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    markDirty();
}

// Transforms ----------------------------------------------------------------------------------

Affine Node::nodeToParentTransform() const {
    // position (of the anchor, unless ignored) * rotate * scale * (-anchor)
    Vec2 anchorPoints = getAnchorPointInPoints();
    // With size 100 x 50, anchor (0.5, 0.5) and position (200, 100), the bottom-left corner lands
    // at (150, 75). When the anchor is ignored the origin moves to (250, 125), which puts that
    // corner at (200, 100) while turning and scaling stay about the centre.
    Vec2 origin = position_;
    if (ignoreAnchor_)
        origin = origin + anchorPoints;
    // At 90 degrees c is about 0 and s is 1, so the point (1, 0) goes to (0, -1): clockwise with y
    // up.
    float radians = rotation_ * kDegreesToRadians;
    float c = std::cos(radians), s = std::sin(radians);
    // Clockwise on screen with y up: x' = x c + y s, y' = -x s + y c.
    Affine rotateScale{c * scaleX_, -s * scaleX_, s * scaleY_, c * scaleY_, 0, 0};
    if (rotation_ == 0)
        rotateScale = Affine::scaling(scaleX_, scaleY_);
    Affine m = Affine::translation(origin.x, origin.y) * rotateScale *
               Affine::translation(-anchorPoints.x, -anchorPoints.y);
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so the node's own transform applies first and the
    // root's last. Nothing is cached; each call walks the whole chain.
    for (const Node* p = parent_; p; p = p->parent_)
        m = p->nodeToParentTransform() * m;
    return m;
}

Affine Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
    // The anchor point itself comes out as (0, 0), and points to its left or below it as negative
    // values.
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

Rect Node::getBoundingBox() const {
    return transformedBox(nodeToParentTransform(), contentSize_);
}

// Life cycle ----------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are visited, so a child that an entering child adds here is entered
    // at once by insertChild().
    running_ = true;
    // Iterate over a copy: children may add or remove siblings as they enter.
    auto children = getChildren();
    // The copy holds references, so a child removed meanwhile stays alive and is skipped by the
    // parent test. The running test keeps a child that has already entered from entering twice.
    for (auto& child : children)
        if (child->parent_ == this && !child->running_)
            child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    auto children = getChildren();
    for (auto& child : children)
        if (child->parent_ == this)
            child->onEnterTransitionDidFinish();
}

void Node::onExit() {
    // Cleared first, so a child added to this node while its children exit is not entered.
    running_ = false;
    auto children = getChildren();
    for (auto& child : children)
        if (child->parent_ == this && child->running_)
            child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // Copied because a child's cleanup may change the list; the order does not matter here, so no
    // sort is asked for. Cleanup leaves children and listeners attached.
    auto children = children_;
    for (auto& child : children)
        child->cleanup();
}

// Schedules, actions, pause -------------------------------------------------------------------

void Node::scheduleUpdate() {
    Stage::current().scheduler().scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
    Stage::current().scheduler().unscheduleUpdate(this);
}
void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Stage::current().scheduler().schedule(this, std::move(callback), interval, key);
}

void Node::unschedule(const std::string& key) {
    Stage::current().scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Stage::current().scheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    Stage::current().scheduler().unscheduleAll(this);
}

void Node::pause() {
    paused_ = true;
}
void Node::resume() {
    paused_ = false;
}

Action* Node::runAction(Action* action) {
    // A null action is ignored and handed back as null.
    if (action)
        Stage::current().actions().add(action, this);
    return action;
}

void Node::stopAllActions() {
    Stage::current().actions().removeAll(this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Stage::current().actions().count(this);
}

void Node::addTouchListener(TouchListener* listener) {
    // A listener serves one node at a time; one that already has an owner is left where it is.
    if (!listener || listener->owner_)
        return;
    listener->owner_ = this;
    touchListeners_.emplace_back(listener);
}

void Node::addKeyListener(KeyListener* listener) {
    if (!listener || listener->owner_)
        return;
    listener->owner_ = this;
    keyListeners_.emplace_back(listener);
}

void Node::removeAllListeners() {
    // The owners are cleared while the lists still hold the listeners, since emptying the lists
    // may release the last reference to them.
    for (auto& listener : touchListeners_)
        listener->owner_ = nullptr;
    for (auto& listener : keyListeners_)
        listener->owner_ = nullptr;
    touchListeners_.clear();
    keyListeners_.clear();
}

// Drawing ---------------------------------------------------------------------------------------

void Node::visit(DrawContext& context, const Affine& parentWorld) {
    // Hiding a node hides its whole subtree, and collectDrawn() has to make the same test to stay
    // in step.
    if (!visible_)
        return;
    Affine world = parentWorld * nodeToParentTransform();
    inDrawOrder([&](Node& child) { child.visit(context, world); },
                [&] {
                    // The context is shared by the whole walk, so clearing drawFrom here turns
                    // drawing on for every node after this one. With serials 3, 5, 4 in drawing
                    // order and drawFrom 5, node 3 is skipped and nodes 5 and 4 draw. The serial
                    // must belong to a node the walk reaches, or nothing is drawn.
                    if (context.drawFrom != 0) {
                        if (context.drawFrom != serial_)
                            return;
                        context.drawFrom = 0;
                    }
                    draw(context, world);
                });
}

void Node::draw(DrawContext&, const Affine&) {}

Rect Node::drawnBounds() const {
    return {};
}

int Node::drawnAreas(std::array<Rect, damage::kMostDrawnAreas>& out) const {
    out[0] = drawnBounds();
    return 1;
}

void Node::collectDrawn(damage::DrawList& list, const Affine& canvasFromParent) const {
    if (!visible_)
        return;
    // Carries the canvas transform down the tree, where visit() carries the world transform and
    // leaves the canvas step to draw().
    Affine canvasFromNode = canvasFromParent * nodeToParentTransform();
    inDrawOrder([&](const Node& child) { child.collectDrawn(list, canvasFromNode); },
                [&] {
                    damage::Drawn drawn;
                    drawn.serial = serial_;
                    drawn.canvasFromNode = canvasFromNode;
                    std::array<Rect, damage::kMostDrawnAreas> local;
                    // An override that returns too high a count cannot make the loop run past the
                    // array.
                    int count = std::clamp(drawnAreas(local), 0, damage::kMostDrawnAreas);
                    for (int i = 0; i < count; ++i) {
                        PixelRect box = damage::canvasBox(canvasFromNode, local[i]);
                        // Empty boxes are dropped, so areaCount may end up lower than count. The
                        // box grows to enclose the areas that were kept.
                        if (box.empty())
                            continue;
                        drawn.areas[drawn.areaCount++] = box;
                        drawn.box = geometry::unite(drawn.box, box);
                    }
                    // A part drawn by its owner is not visited in this order: never a cover.
                    if (!drawnBy_)
                        drawn.opaque = damage::innerBox(canvasFromNode, opaqueArea());
                    // A visible node is listed even if it draws nothing itself; its entry then has
                    // no areas.
                    list.push_back(drawn);
                });
}

// Description ---------------------------------------------------------------------------------

std::string Node::typeName() const {
    // typeid on a polymorphic object gives its most derived class, so subclasses need no override
    // for their name.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence the free as deleter. If it fails, the
    // mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // For "engine::NineSliceSprite" the last "::" is at 6, and the text from 8 on is
    // "NineSliceSprite".
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void Node::describe(nlohmann::json& out) const {
    // The bounds go through all parents into world space, while "pos" further down is relative to
    // the parent.
    Rect bounds = transformedBox(nodeToWorldTransform(), contentSize_);
    out["type"] = typeName();
    out["name"] = name_;
    out["tag"] = tag_;
    out["z"] = localZ_;
    out["pos"] = {position_.x, position_.y};
    out["anchor"] = {anchor_.x, anchor_.y};
    out["size"] = {contentSize_.width, contentSize_.height};
    out["scale"] = {scaleX_, scaleY_};
    out["rotation"] = rotation_;
    out["visible"] = visible_;
    out["color"] = {color_.r, color_.g, color_.b};
    out["opacity"] = opacity_;
    out["bounds"] = {bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height};
    // This key and "touchArea" appear only when set, so a dump without them stays the same as
    // before either was used.
    if (focusMark_)
        out["focus"] = true;
    if (touchArea_)
        out["touchArea"] = {touchArea_->origin.x, touchArea_->origin.y, touchArea_->size.width,
                            touchArea_->size.height};
}

Rect Node::focusBounds() const {
    return transformedBox(nodeToWorldTransform(), contentSize_);
}

Vec2 Node::focusPoint() const {
    // Goes through the virtual focusBounds(), so a control that overrides its box moves this point
    // along with it. A box at (10, 20) of 100 x 40 gives (60, 40).
    Rect box = focusBounds();
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

nlohmann::json describeTree(const Node* node) {
    nlohmann::json out = nlohmann::json::object();
    // A null node becomes JSON null rather than an empty object.
    if (!node)
        return nullptr;
    node->describe(out);
    nlohmann::json children = nlohmann::json::array();
    // A child that is not described is left out together with everything below it.
    for (auto& child : node->getChildren())
        if (child->isDescribed())
            children.push_back(describeTree(child.get()));
    out["children"] = std::move(children);
    return out;
}

} // namespace engine
