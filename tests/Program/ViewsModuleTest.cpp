#include "ViewsModule.h"
#include "Model/ClientModel.h"
#include "Model/SettingsModel.h"
#include "Settings/MemorySettingsStore.h"
#include "support/QmlTestEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavelin;

// The real module is loaded by the program's own tests (the tray and the panel); this process
// links the views itself, so it only checks what happens when the module is not to be had.
TEST(ViewsModule, AModuleThatCannotBeLoadedMakesNoViewsAndIsTriedAgain) {
    test::QmlTestEnvironment::ExpectedWarnings unloadable{QStringLiteral("cannot load the views")};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notAModule = dir.filePath(QStringLiteral("tavelin-views.so"));
    {
        QFile file(notAModule);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a shared object");
    }
    ClientModel client(nullptr);
    SettingsModel settings(std::make_shared<MemorySettingsStore>());
    for (const QString& path : {dir.filePath(QStringLiteral("missing.so")), notAModule}) {
        SCOPED_TRACE(path.toStdString());
        const ViewMaker::Factory factory = ViewsModule::factory(path);
        EXPECT_EQ(factory(client, settings, [] {}), nullptr);
        EXPECT_EQ(factory(client, settings, [] {}), nullptr) << "asked again, still none";
    }
}

TEST(ViewsModule, OnlyAModuleOfThisVersionMakesTheViews) {
    ClientModel client(nullptr);
    SettingsModel settings(std::make_shared<MemorySettingsStore>());

    const std::unique_ptr<ViewMaker> views =
        ViewsModule::factory(QStringLiteral(FAKE_VIEWS_SAME))(client, settings, [] {});
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->engine()->objectName(),
              QStringLiteral("fake views ") + QStringLiteral(TAVELIN_VERSION));

    test::QmlTestEnvironment::ExpectedWarnings otherVersion{QStringLiteral("is of version")};
    EXPECT_EQ(ViewsModule::factory(QStringLiteral(FAKE_VIEWS_OTHER))(client, settings, [] {}),
              nullptr)
        << "a copy installed over the running program";
}
