#pragma once
// The records of the remote documents: the menu notice and the promotion check. A missing member
// reads as false or empty; a member of the wrong type makes the whole document unreadable.
#include "engine/core/Reflection.h"

#include <optional>
#include <string>
#include <string_view>

struct NotificationModel {
    bool isNotification = false;
    std::string content;
    bool isMaintain = false;

    static std::optional<NotificationModel> FromJson(std::string_view text);
};

struct BundleModel {
    std::string id;
    bool isNewBundle = false;
    std::string urlLinking;

    static std::optional<BundleModel> FromJson(std::string_view text);
};
