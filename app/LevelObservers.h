#pragma once

#include <algorithm>
#include <vector>

#include "Classes/LevelObserver.h"

/// Hands the level's news to several observers, in the order they were
/// added; an input is dropped as soon as one of them drops it, and the ones
/// after it do not hear of it.
class LevelObservers : public LevelObserver {
public:
    void add(LevelObserver* observer) { list_.push_back(observer); }
    void remove(LevelObserver* observer) { list_.erase(std::remove(list_.begin(), list_.end(), observer), list_.end()); }
    /// Puts `observer` first (a replay's session must set the level up before the recorder reads it).
    void addFirst(LevelObserver* observer) { list_.insert(list_.begin(), observer); }

    void levelBuilding() override { for (auto* o : list_) o->levelBuilding(); }
    void levelBuilt(GameLayer& layer) override { for (auto* o : list_) o->levelBuilt(layer); }
    void frameStarting(GameLayer& layer, float dt) override { for (auto* o : list_) o->frameStarting(layer, dt); }
    void frameEnded(GameLayer& layer) override { for (auto* o : list_) o->frameEnded(layer); }
    bool input(GameLayer& layer, Input what) override {
        for (auto* o : list_)
            if (!o->input(layer, what)) return false;
        return true;
    }
    void levelGone(GameLayer& layer) override { for (auto* o : list_) o->levelGone(layer); }

private:
    std::vector<LevelObserver*> list_;
};
