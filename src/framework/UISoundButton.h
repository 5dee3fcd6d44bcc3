/*
 * Points the shared volume toggle at the effect volume, which GameManager holds, keeping no copy
 * here.
 */
#pragma once
// The effect volume's toggle button.
#include "framework/GameManager.h"
#include "framework/VolumeToggleButton.h"

class UISoundButton : public VolumeToggleButton {
protected:
    float volume() const override { return GameManager::effectVolume(); }
    void set_volume(float v) override { GameManager::set_effectVolume(v); }
};
