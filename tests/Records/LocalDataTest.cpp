#include "Records/LocalData.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <optional>

namespace tavelin {
namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name),
          old_(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                               : std::nullopt) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (old_) {
            qputenv(name_, *old_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

TEST(LocalData, FollowsTheDataHomeAndTheOverride) {
    const ScopedEnv home("HOME", "/home/someone");
    {
        const ScopedEnv dataHome("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(LocalData::directory(), std::filesystem::path("/srv/data/Tavelin"));

        LocalData::setDirectoryOverride(std::filesystem::path("/tmp/elsewhere"));
        EXPECT_EQ(LocalData::directory(), std::filesystem::path("/tmp/elsewhere"));
        LocalData::setDirectoryOverride(std::nullopt);
        EXPECT_EQ(LocalData::directory(), std::filesystem::path("/srv/data/Tavelin"));
    }
    for (const QByteArray& ignored : {QByteArray(), QByteArray("relative/data")}) {
        const ScopedEnv dataHome("XDG_DATA_HOME", ignored);
        EXPECT_EQ(LocalData::directory(),
                  std::filesystem::path("/home/someone/.local/share/Tavelin"));
    }
}

} // namespace
} // namespace tavelin
