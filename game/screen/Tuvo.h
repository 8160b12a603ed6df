// The tile sprite: a block with the picture of its kind and a selection frame.
#pragma once

#include "screen/BoardNames.h"

#include <engine/Sprite.h>

#include <string>

class Tuvo : public engine::Sprite {
public:
    // Null when the block frame is missing from the sheet.
    static engine::RefPtr<Tuvo> create(TypeOfTuvo& kind);

    virtual TypeOfTuvo getType() const { return type; }
    virtual void setType(TypeOfTuvo t) { type = t; }
    virtual BoardPos getPosInBoard() const { return posInBoard; }
    virtual void setPosInBoard(BoardPos p) { posInBoard = p; }
    virtual int getZ() const { return z; }
    virtual void setZ(int value) { z = value; }

    void runChooseEffect();
    void stopChooseEffect();
    bool isChosen() const;
    // Detaches from the parent, stopping its actions; list membership is the caller's.
    void destroy();
    void updatePosition(BoardPos p);
    // Drawing order from the cell: columns to the right and lower rows draw on top.
    void updateZoder(BoardPos p);

    static constexpr const char* kSheet = "Plists/tuvo.plist";
    static constexpr const char* kBlockFrame = "Tuvos/block_nomal.png";
    static constexpr const char* kSelectedFrame = "Tuvos/block_selected.png";
    // The sheet frame of a kind's picture.
    static std::string faceFrameName(TypeOfTuvo kind);

protected:
    Tuvo();

private:
    TypeOfTuvo type = kNoTuvo;
    BoardPos posInBoard;
    int z = 0;
    engine::Sprite* chooseBorder = nullptr; // child of the tile
};
