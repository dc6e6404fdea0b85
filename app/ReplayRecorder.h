#pragma once

#include <string>

#include "Classes/LevelObserver.h"
#include "app/LevelTally.h"
#include "app/Replay.h"

/// Records every try of a level and keeps it under `<dataDir>/replays/`:
/// the last try of each level, and its best clear (most stars, then the
/// shortest time). A try is saved once its results screen shows (cleared
/// or failed), or as left once its level is gone without results (home,
/// retry, the back key, the game closing). Nothing else about the try
/// changes: the recorder only reads the level and the random state.
/// Each file saved adds a trace event: "replay", op "saved", file (inside
/// the data directory, e.g. "replays/level-03-last.zvreplay"), level (1..30),
/// result, best.
class ReplayRecorder : public LevelObserver {
public:
    /// `gameVersion` and `arch`: the build's, written into every file.
    ReplayRecorder(std::string dataDir, std::string gameVersion, std::string arch);

    void levelBuilding() override;
    void levelBuilt(GameLayer& layer) override;
    void frameStarting(GameLayer& layer, float dt) override;
    void frameEnded(GameLayer& layer) override;
    bool input(GameLayer& layer, Input what) override;
    void levelGone(GameLayer& layer) override;

    /// Once a host frame: saves the try whose results now show, or whose
    /// level was left.
    void hostFrame();
    /// The game closes: a try still going is saved as left.
    void finish();

private:
    void save(Replay::Result result, int stars);

    std::string dataDir_;
    std::string gameVersion_;
    std::string arch_;
    Replay replay_;
    LevelScore score_;
    const GameLayer* layer_ = nullptr;  // compared only, never used
    bool pending_ = false;
    bool layerGone_ = false;
    bool directoryWarned_ = false;
};
