// The game's one playing screen: board, heads-up display, overlays and popups. The level's state
// and the game's decisions are its GameSession's (rules/GameSession.h); the screen drives the
// session and shows what it decides. Its members live in screen/, one file per concern.
#pragma once

#include "rules/GameMode.h"
#include "rules/GameSession.h"
#include "screen/BoardNames.h"
#include "screen/ScreenSnapshot.h"
#include "screen/Tuvo.h"

#include <engine/Input.h>
#include <engine/Layout.h>
#include <engine/Node.h>
#include <engine/Widgets.h>

#include <memory>
#include <string>
#include <vector>

class KeyboardFocus;

class MainGameScreen : public engine::Layer, private logic::MatchSink {
public:
    // The screen's layout; the popups and overlays it names live in it.
    static constexpr const char* kMainLayout = "MainLayer.csb";
    // Whether a path search that finds a connection also draws its line.
    enum class LineDrawing { Draw, Skip };

    static MainGameScreen* s_Instance;
    static MainGameScreen* getInstance();
    static engine::RefPtr<engine::Scene> scene();
    void destroy();

    ~MainGameScreen() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool init() override;
    virtual bool onTouchBegan(const engine::Touch& touch);
    virtual void onTouchMoved(const engine::Touch& touch);
    virtual void onTouchEnded(const engine::Touch& touch);
    virtual void onTouchCancelled(const engine::Touch& touch);
    void onKeyReleased(engine::KeyCode key) override;
    // Keyboard play: the keys it uses never reach the back-key handler.
    bool onKeyPressed(engine::KeyCode key, engine::KeyRepeat repeat) override;
    KeyboardFocus* keyboardFocus() const { return keyboardFocus_.get(); }
    // Lays the screen out anew for the stage's current design resolution and search paths (a frame
    // turned between upright and wide), keeping the game, the popups and the focus as they are.
    void relayout();
    // The rate-or-quit dialog's buttons, children of the screen.
    static constexpr const char* kDialogRateName = "DialogRate";
    static constexpr const char* kDialogQuitName = "DialogQuit";

    // ---- board grid and dealing
    void creatBoardTuvo(int kindCount);
    engine::Vec2 convertPosInBoardToWord(BoardPos p);
    void swapTypeTuvoInList(BoardPos a, BoardPos b);
    Tuvo* getTuvoFromListByPosInBoard(BoardPos p);
    Tuvo* getTuvoByType(TypeOfTuvo k);

    // ---- path search and connection line
    bool isChooseCorrect(BoardPos& a, BoardPos& b, LineDrawing draw);
    bool checkLineRow(int u, int v, int y);
    bool checkLineCol(int u, int v, int x);
    int getMaxInt(int p, int q);
    int getMinInt(int p, int q);
    void createLineConect(BoardPos& p1, BoardPos& p2, LineDrawing draw);
    void createLineConect(BoardPos& p1, BoardPos& p2, BoardPos& p3, LineDrawing draw);
    void createLineConect(BoardPos& p1, BoardPos& p2, BoardPos& p3, BoardPos& p4, LineDrawing draw);

    // ---- removal, availability, reshuffle
    void updateStaticBoard(BoardPos& a, BoardPos& b);
    bool isAvailable();
    // The list comes by const reference: same answer as a copy, without the copy.
    bool isHaveTypeTuvoinList(TypeOfTuvo& k, const std::vector<TypeOfTuvo>& list);
    void resetBoard();
    void resetTuvo();

    // ---- board shifting by level
    void updateBoardByLevel(int levelIndex, const BoardPos& first, const BoardPos& second);
    void updateColDown(int column, int lo, int hi);
    void updateColUp(int column, int lo, int hi);
    void updateLeft(int row, int lo, int hi);
    void updateRight(int row, int lo, int hi);
    void updateBoardDown(BoardPos first, BoardPos second);
    void updateBoardUp(BoardPos first, BoardPos second);
    void updateBoardLeft(BoardPos first, BoardPos second);
    void updateBoardRight(BoardPos first, BoardPos second);
    void updateLeftRightIn(int row);
    void updateLeftRightOut(int row);
    void updateUpDownIn(int column);
    void updateUpDownOut(int column);
    void updateHUpHDown(int column);
    void updateHDownHUp(int column);
    void updateHRHL(int row);
    void updateHLHR(int row);

    // ---- loop, scoring, end of level
    void updateScore();
    void showCompleteMode(const GameMode& mode);
    // The last level of a mode reads its completion popup soon after it is built, so that the
    // frame that shows the popup decodes no picture.
    void readCompletionPopupAhead();
    void touchNext(engine::Node* sender, engine::TouchPhase phase);
    void touchReplayLose(engine::Node* sender, engine::TouchPhase phase);

    // ---- overlays and button states
    void addBackgroudBlack(engine::Node* node);
    void enableAllButton(bool enable);
    void hideAllButton();
    void showReady();
    void hideReady();
    void touchReady(engine::Node* sender, engine::TouchPhase phase);
    void pauseGame();
    void touchPause(engine::Node* sender, engine::TouchPhase phase);
    void touchResume(engine::Node* sender, engine::TouchPhase phase);

    // ---- new game and mode choice
    void touchNew(engine::Node* sender, engine::TouchPhase phase);
    void touchCancelNew(engine::Node* sender, engine::TouchPhase phase);
    void touchClassic(engine::Node* sender, engine::TouchPhase phase);
    void touchExtend(engine::Node* sender, engine::TouchPhase phase);
    void touchClassicFirst(engine::Node* sender, engine::TouchPhase phase);
    void touchExtendFirst(engine::Node* sender, engine::TouchPhase phase);
    void playGameWithMode(GameMode mode);

    // ---- high-score, exit and rate popups
    void touchTop(engine::Node* sender, engine::TouchPhase phase);
    void touchOkHigh(engine::Node* sender, engine::TouchPhase phase);
    void touchExit(engine::Node* sender, engine::TouchPhase phase);
    void touchOk(engine::Node* sender, engine::TouchPhase phase);
    void touchCancel(engine::Node* sender, engine::TouchPhase phase);
    void touchRate(engine::Node* sender, engine::TouchPhase phase);
    void touchQuit(engine::Node* sender, engine::TouchPhase phase);
    void quitGame();

    // ---- ads and sound toggles
    void showInterstitial();
    void touchSoundOn(engine::Node* sender, engine::TouchPhase phase);
    void touchSoundOff(engine::Node* sender, engine::TouchPhase phase);

    // ---- the level's state, read from its session
    const logic::GameSession& session() const { return session_; }
    const BoardMatrix& boardMatrix() const { return session_.board(); }
    GameMode gameMode() const { return session_.mode(); }
    float timeTotal() const { return session_.timeTotal(); }
    float timeLeft() const { return session_.timeLeft(); }
    int curScore() const { return session_.score(); }
    int bestScore() const { return session_.bestScore(); }
    int level() const { return session_.level(); }
    int levelCount() const { return session_.levelCount(); }
    int moveReset() const { return session_.reshufflesLeft(); }
    bool isGameOver() const { return session_.isGameOver(); }
    bool isBoardCreated() const { return session_.isBoardCreated(); }
    bool isLevelComplete() const { return session_.isLevelComplete(); }
    // All of the above and what is up, as values: what the built-in player and the inspector read.
    ScreenSnapshot snapshot() const;

    // ---- the screen's fields, read-only (the handles point into the scene graph)
    engine::Size getWinSize() const { return winSize; }
    float getLayoutOffsetX() const { return layoutOffsetX; }
    engine::Node* getRootNode() const { return rootNode; }
    engine::TouchListener* getTouchListener() const { return touchListener; }
    Tuvo* getFirstChoose() const { return firstChoose.get(); }
    Tuvo* getSecondChoose() const { return secondChoose.get(); }
    engine::ProgressBar* getTimerBar() const { return timerBar; }
    const std::vector<engine::RefPtr<Tuvo>>& getListTuvo() const { return listTuvo; }
    int getDealtTiles() const { return dealtTiles; }
    bool getIsShowExit() const { return isShowExit; }
    bool getIsShowRate() const { return isShowRate; }
    bool getIsShowReady() const { return isShowReady; }
    engine::Node* getWinPopup() const { return winPopup; }
    engine::Node* getLosePopup() const { return losePopup; }
    engine::Node* getHighScorePopup() const { return highScorePopup; }
    engine::Node* getReadyLayer() const { return readyLayer; }
    engine::Node* getPauseLayer() const { return pauseLayer; }
    engine::Node* getExitPopup() const { return exitPopup; }
    engine::Node* getNewGamePopup() const { return newGamePopup; }
    engine::Node* getFirstTimePopup() const { return firstTimePopup; }
    engine::Button* getReadyResumeButton() const { return readyResumeButton; }
    engine::Button* getReplayLoseButton() const { return replayLoseButton; }
    engine::Button* getNextWinButton() const { return nextWinButton; }
    engine::Button* getClassicFirstButton() const { return classicFirstButton; }
    engine::Button* getExtendFirstButton() const { return extendFirstButton; }

protected:
    MainGameScreen();

private:
    // Sets moments up for tests and benchmarks (screen/ScreenStaging.h).
    friend class ScreenStaging;

    // ---- fields, in the order of the screen's design; read through the get accessors above
    engine::Size winSize{0, 0};
    float layoutOffsetX = 0;
    engine::Node* rootNode = nullptr;
    engine::TouchListener* touchListener = nullptr;
    // The selected tiles; they read null once their tile is gone (a new board, a reshuffle).
    engine::WeakPtr<Tuvo> firstChoose;
    engine::WeakPtr<Tuvo> secondChoose;
    engine::ProgressBar* timerBar = nullptr;
    std::vector<engine::RefPtr<Tuvo>> listTuvo;
    // Tiles the board was dealt with; 0 when the sheet lacked their pictures (nothing to play).
    int dealtTiles = 0;
    bool isShowExit = false;
    bool isShowRate = false;
    bool isShowReady = false;
    engine::Node* winPopup = nullptr;
    engine::Node* losePopup = nullptr;
    engine::Node* highScorePopup = nullptr;
    engine::Node* readyLayer = nullptr;
    engine::Node* pauseLayer = nullptr;
    engine::Node* exitPopup = nullptr;
    engine::Node* newGamePopup = nullptr;
    engine::Node* firstTimePopup = nullptr;
    engine::Button* readyResumeButton = nullptr;
    engine::Button* replayLoseButton = nullptr;
    engine::Button* nextWinButton = nullptr;
    engine::Button* classicFirstButton = nullptr;
    engine::Button* extendFirstButton = nullptr;

    using Handler = void (MainGameScreen::*)(engine::Node* sender, engine::TouchPhase phase);
    // Whether a bound button grows while it is held down.
    enum class PressedZoom { Off, On };

    // The three switches of a running game, as they stood when the exit popup opened.
    struct RunningSwitches {
        bool step = false;
        bool boardTouch = false;
        bool menu = false;
    };

    // Look-ups under rootNode by path; a node the layout lacks ends the game with a message.
    engine::Node* layoutNode(const std::string& path) const;
    template <class T> T* layoutWidget(const std::string& path) const;
    // `layoutFile` names the layout `root` came from, for the message when the button is missing.
    engine::Button* bindButton(engine::Node* root, const std::string& path, Handler handler, PressedZoom zoom,
                               const char* layoutFile = kMainLayout);
    // The handler convention: a click when the touch begins, true when it ends on the button.
    static bool buttonActs(engine::TouchPhase phase);
    // Shows or hides an overlay together with its background of the level's parity.
    void setOverlayShown(engine::Node* overlay, bool shown);
    void setSoundTogglesShown(bool soundOn);

    // The set-up's steps, in the order init() runs them.
    void startMusicAndAds();
    void fitToWindow();
    void buildLayout();
    void installTouchListener();
    void readGameState();
    void loadMainLayout();
    void loadFirstTimePopup();
    void lookUpOverlaysAndPopups();
    void addDialogBackgroundsAndTitles();
    void showTimerAndLevel();
    void bindMenuButtons();
    void showMovesAndScore();
    void setUpHighScorePopup();
    void showFirstTimeModeChoice();
    void dealAndShowReady();

    // What the loop shows of the step's decisions.
    void fillAndShowLosePopup();
    void loseByTime();
    void winLevel(const logic::GameSession::Step& step);
    void loseStuck(bool reshufflesExhausted);
    void showReshuffled();
    // The score label, and the record stored the moment it is made.
    void showScore(bool bestRaised);
    // The tiles follow the session's board: the pair taken off, a tile slid from one cell to another.
    void onTaken(BoardPos first, BoardPos second) override;
    void onSlide(BoardPos from, BoardPos to) override;
    // The connection line of a found path.
    void drawConnection(Path& path, LineDrawing draw);

    // Exit popup: opened over the ready overlay or the first-screen popup by the back key, closed by
    // "Cancel" or the back key.
    RunningSwitches runningSwitches() const;
    void openExitPopupOverOverlay();
    void closeExitPopup();
    void resumeFromPause();

    // What the loop does with the step's decisions; the board the members work on.
    void applyStep(const logic::GameSession::Step& step);
    BoardMatrix& board() { return session_.board(); }

    logic::GameSession session_;
    RunningSwitches switchesBeforeExit_;
    std::unique_ptr<KeyboardFocus> keyboardFocus_;
    // Keeps the listener alive; `touchListener` is the handle the flow uses.
    engine::RefPtr<engine::TouchListener> ownedTouchListener_;
    // The completion popup of the last level, read ahead and not yet shown.
    engine::RefPtr<engine::Node> completionAhead_;
};

template <class T> T* MainGameScreen::layoutWidget(const std::string& path) const {
    return engine::require<T>(rootNode, path, kMainLayout);
}
