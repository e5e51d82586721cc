/*
 * Colours a figure's pieces, lays them out as its children and decides what a touch on them does.
 * Creation from a list runs the colouring pass first and then initWithArray, which makes the
 * figure each piece's _parentContainer; through that pointer the pieces' touch and key handlers
 * reach pieceTouched. Each piece carries two colours: the original is the answer, the shape colour
 * is the player's current paint, so whitening or painting leaves the answer intact. In play,
 * _fillStarted decides whether a touch starts the fill or paints.
 */
#include "ShapeContainer.h"

#include "FigureSymbols.h"
#include "GameOptions.h"
#include "GamePalette.h"
#include "GameRandom.h"
#include "engine/app/Director.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// A search that can step back. When piece 4 has no colour left, calculateColor clears its record
// and the walk returns to piece 3, whose own record still holds its present colour, so it must
// take a different one before piece 4 is tried again. Only the first piece has nothing to step
// back to and needs the fallback below.
void colourPass(const std::vector<ShapeSprite*>& pieces) {
    std::size_t i = 0;
    while (i < pieces.size()) {
        if (ShapeContainer::calculateColor(pieces[i])) {
            ++i;
        } else if (i > 0) {
            --i; // give the previous piece another colour
        } else if (!ShapeContainer::calculateColor(pieces[0])) {
            // A first piece with neighbours and no colour left: its record is fresh now; if
            // its neighbours still leave nothing, it takes any palette colour so the pass ends
            // with palette colours everywhere.
            Color4F colour = rand_game_color(static_cast<int>(game_rand_fraction() * 5.0f));
            pieces[0]->setShapeOriColor(colour);
            pieces[0]->setShapeColor(colour);
            pieces[0]->storeUsedColor(colour);
            ++i;
        } else {
            ++i;
        }
    }
}

} // namespace

ShapeContainer* ShapeContainer::createWithItems(std::initializer_list<ShapeSprite*> items) {
    return createWithPieces(std::vector<ShapeSprite*>(items));
}

ShapeContainer* ShapeContainer::createWithPieces(const std::vector<ShapeSprite*>& items) {
    std::vector<ShapeSprite*> pieces;
    for (ShapeSprite* piece : items) {
        if (!piece)
            break;
        pieces.push_back(piece);
    }
    return createAutoreleased(new ShapeContainer, [&](ShapeContainer& figure) {
        // Colouring needs only the pieces and their neighbour lists, so it can run before they
        // belong to a figure.
        fitColorsOfShapes(pieces);
        return figure.initWithArray(pieces);
    });
}

ShapeContainer* ShapeContainer::createWithContainer(ShapeContainer* source) {
    std::vector<ShapeSprite*> copies;
    if (source) {
        for (ShapeSprite* piece : source->pieces()) {
            ShapeSprite* copy = ShapeSprite::createSpriteLike(*piece);
            if (!copy)
                continue;
            if (piece->getScaleX() == piece->getScaleY()) {
                copy->setScale(piece->getScaleX());
            } else {
                copy->setScaleX(piece->getScaleX());
                copy->setScaleY(piece->getScaleY());
            }
            copy->setPosition(piece->getPosition());
            copy->setRotation(piece->getRotation());
            copy->setShapeOriColor(piece->getShapeOriColor());
            copy->setShapeColor(piece->getShapeColor());
            copies.push_back(copy);
        }
    }
    ShapeContainer* copy = createAutoreleased(
        new ShapeContainer, [&](ShapeContainer& figure) { return figure.initWithArray(copies); });
    // The figure as it was laid out, even when the window has changed size since.
    if (copy && source)
        copy->setContentSize(source->getContentSize());
    return copy;
}

const std::vector<ShapeSprite*>&
ShapeContainer::fitColorsOfShapes(const std::vector<ShapeSprite*>& pieces) {
    logRoutine("--------***********---colors group---*********-----");
    colourPass(pieces);
    return pieces;
}

bool ShapeContainer::calculateColor(ShapeSprite* piece) {
    Color4F colour;
    if (!piece->hasTopologyObjects()) {
        colour = rand_game_color(static_cast<int>(game_rand_fraction() * 5.0f));
    } else {
        std::vector<Color4F> candidates;
        for (int i = 0; i < kPaletteSize; ++i)
            candidates.push_back(rand_game_color(i));
        auto remove = [&](const Color4F& c) {
            auto it = std::find(candidates.begin(), candidates.end(), c);
            if (it != candidates.end())
                candidates.erase(it);
        };
        // Neighbours are compared by original colour, not by the colour shown, so whitening or
        // painting the figure has no effect on a later pass.
        for (auto& neighbour : piece->getTopologyList())
            remove(neighbour->getShapeOriColor());
        std::vector<Color4F> tried = piece->getUsedColors();
        if (!tried.empty() && !candidates.empty())
            for (const Color4F& c : tried)
                remove(c);
        if (candidates.empty()) {
            // This whitens the piece as well as emptying its record, so its old colour no longer
            // blocks a neighbour when the pass steps back.
            piece->cleanUsedColors();
            return false;
        }
        // With 3 candidates a fraction of 0.5 gives 1.5, which is cut to 1, the second candidate.
        auto k =
            static_cast<std::size_t>(game_rand_fraction() * static_cast<float>(candidates.size()));
        // A fraction that rounded up to 1.0 would index one past the end.
        colour = candidates[std::min(k, candidates.size() - 1)];
    }
    piece->setShapeOriColor(colour);
    piece->setShapeColor(colour);
    piece->storeUsedColor(colour);
    return true;
}

bool ShapeContainer::initWithArray(const std::vector<ShapeSprite*>& items) {
    if (!Layer::init())
        return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0, 0});
    setContentSize(Director::instance().getWinSize());
    setPosition({0, 0});
    int z = 0;
    for (ShapeSprite* piece : items) {
        // The incoming position is read as a world point and turned into the figure's space, so
        // the figure's own anchor and position have to be set before this loop. The rising z keeps
        // list order as drawing order, later pieces on top.
        piece->setPosition(convertToNodeSpace(piece->getPosition()));
        piece->_parentContainer = this;
        addChild(piece, z++);
    }
    return true;
}

// Symbol badges are children of the figure too, so the cast leaves out whatever is not a piece.
// The list is built anew on each call and does not own the pieces.
std::vector<ShapeSprite*> ShapeContainer::pieces() const {
    std::vector<ShapeSprite*> out;
    for (auto& child : getChildren())
        if (auto* piece = dynamic_cast<ShapeSprite*>(child.get()))
            out.push_back(piece);
    return out;
}

// The records of tried colours survive from earlier passes, so a piece with neighbours does not
// get an earlier colour back until its record is cleared. Resetting the flag makes the next touch
// in play whiten the figure again; the paint count runs on.
void ShapeContainer::updateAllShapesColor() {
    colourPass(pieces());
    _fillStarted = false;
}

void ShapeContainer::clearAllShapesColor() {
    for (ShapeSprite* piece : pieces())
        piece->setShapeColor(kWhite);
}

// Compares the painted colours with the originals and stops at the first mismatch; a figure
// without pieces counts as filled right.
bool ShapeContainer::isColorFilledRight() const {
    for (ShapeSprite* piece : pieces())
        if (!piece->isFilledRightColor())
            return false;
    return true;
}

void ShapeContainer::showWithOriColor() {
    // Only the tint changes here. The stored shape colour stays, so showing the answer does not
    // make isColorFilledRight true.
    for (ShapeSprite* piece : pieces())
        piece->setColor(tint_bytes(piece->getShapeOriColor()));
}

void ShapeContainer::onEnter() {
    Layer::onEnter();
    if (game_options::symbolsOn())
        figure_symbols::attach(*this, pieces());
}

bool ShapeContainer::pieceTouched(ShapeSprite& piece, const Touch* touch) {
    bool play = _touchMode == TouchMode::MemoryPlay || _touchMode == TouchMode::ChallengePlay;
    // This comes before the pixel test, so a touch on an empty part of a piece's box starts the
    // fill too. That first touch paints nothing.
    if (play && !_fillStarted) {
        _fillStarted = true;
        clearAllShapesColor();
        return true;
    }
    if (_touchMode == TouchMode::Review)
        return true;
    if (touch && !piece.takesTouchAt(touch->getLocation()))
        return false;
    // Painting has to come before the callback, because the flag passed to it compares the new
    // colour with the original. The count is raised first as well, so a callback that reads it
    // finds this painting included.
    piece.paintPicked();
    if (piece._filledStateCallback) {
        _paintCount += 1;
        piece._filledStateCallback(this, piece.isFilledRightColor());
    }
    return true;
}

void ShapeContainer::describe(nlohmann::json& out) const {
    Layer::describe(out);
    out["touchMode"] = static_cast<int>(_touchMode);
    out["fillStarted"] = _fillStarted;
    out["paintCount"] = _paintCount;
}
