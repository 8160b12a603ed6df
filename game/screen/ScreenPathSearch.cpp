// The screen's path-search members: the search itself lives in PathSearch, the line in ConnectionLine.
#include "board/PathSearch.h"
#include "screen/MainGameScreen.h"

// Tests whether the two cells can be joined and, if so, draws the line along the path found. When
// there is no path nothing is drawn and the result is false.
bool MainGameScreen::isChooseCorrect(BoardPos& a, BoardPos& b, LineDrawing draw) {
    Path path;
    if (!logic::findPath(boardMatrix(), a, b, &path)) return false;
    drawConnection(path, draw);
    return true;
}

void MainGameScreen::drawConnection(Path& path, LineDrawing draw) {
    // The count is of points, not segments: 2 is a straight line, 3 has one corner and 4 has two.
    // Any other count reaches the default, which reads four points, so the path has to come from a
    // successful findPath.
    switch (path.count) {
    case 2:
        createLineConect(path.points[0], path.points[1], draw);
        break;
    case 3:
        createLineConect(path.points[0], path.points[1], path.points[2], draw);
        break;
    default:
        createLineConect(path.points[0], path.points[1], path.points[2], path.points[3], draw);
        break;
    }
}

bool MainGameScreen::checkLineRow(int u, int v, int y) { return logic::checkLineRow(boardMatrix(), u, v, y); }

bool MainGameScreen::checkLineCol(int u, int v, int x) { return logic::checkLineCol(boardMatrix(), u, v, x); }

int MainGameScreen::getMaxInt(int p, int q) { return p > q ? p : q; }

int MainGameScreen::getMinInt(int p, int q) { return p < q ? p : q; }
