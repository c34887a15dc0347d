/*
 * Takes the shared PlayerPrefs through one session, from open to close, and opens a separate
 * PrefsStore on the same folder to see what has reached the file. PlayerPrefs answers with new
 * values at once, while the second store sees them only after EndFrame, or after the end of a
 * transaction scope if one is open.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include "PrefsTestFolder.h"
#include "engine/prefs/PrefsTransaction.h"

using engine::PlayerPrefs;
using engine::PrefsStore;

TEST(PlayerPrefs, SharedStoreCommitsAtEndOfFrame) {
    PrefsTestFolder dir;
    ASSERT_TRUE(PlayerPrefs::Open(dir.Folder()));
    PlayerPrefs::SetInt("language", 2);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetString("pointsKey", "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(PlayerPrefs::GetInt("language"), 2);
    {
        PrefsStore other;
        ASSERT_TRUE(other.Open(dir.Folder()));
        EXPECT_FALSE(other.HasKey("language"));
    }
    PlayerPrefs::EndFrame();
    {
        PrefsStore other;
        ASSERT_TRUE(other.Open(dir.Folder()));
        EXPECT_EQ(other.GetInt("language"), 2);
        EXPECT_EQ(other.GetFloat("volume"), 0.5f);
    }
    {
        engine::PrefsTransaction scope; // on the shared store
        PlayerPrefs::DeleteKey("volume");
        PlayerPrefs::EndFrame();
        EXPECT_TRUE(PlayerPrefs::HasKey("pointsKey"));
        EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
        PrefsStore other;
        ASSERT_TRUE(other.Open(dir.Folder()));
        EXPECT_TRUE(other.HasKey("volume"));
    }
    // The scope has ended, so the delete is final; the dump lists the remaining keys in sorted
    // order, one line each.
    EXPECT_EQ(
        PlayerPrefs::DumpJsonLines(),
        "{\"key\":\"language\",\"type\":\"int\",\"value\":2}\n"
        "{\"key\":\"pointsKey\",\"type\":\"string\",\"value\":\"0f8fad5b-d9cb-469f-a165-70867728950e\"}\n");
    PlayerPrefs::Close();
    PrefsStore other;
    ASSERT_TRUE(other.Open(dir.Folder()));
    EXPECT_FALSE(other.HasKey("volume"));
}
