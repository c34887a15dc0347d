#pragma once
// The reward display of one opened gift box: at its first frame it draws a row of `listGiftItem`
// and an amount in the row's range, shows "Bạn nhận được <amount> <name>" and adds the amount to
// the row's stored key. A fresh display is made for every box, so each pays once. An empty list
// (or a row without a key) pays nothing. Frame-loop thread only.
#include "GameScripts/Menu/LuckyWheel/GiftItemType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

class GiftItem : public engine::Behaviour {
public:
    std::vector<GiftItemType> listGiftItem;
    engine::Ref<engine::ui::Text> txtContent;

    void Start() override;

    static std::string RewardText(int amount, const std::string& name);
};
