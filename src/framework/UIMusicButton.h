/*
 * Points the shared volume toggle at the music volume, which GameManager holds, keeping no copy
 * here.
 */
#pragma once
// The music volume's toggle button.
#include "framework/GameManager.h"
#include "framework/VolumeToggleButton.h"

class UIMusicButton : public VolumeToggleButton {
protected:
    float volume() const override { return GameManager::musicVolume(); }
    void set_volume(float v) override { GameManager::set_musicVolume(v); }
};
