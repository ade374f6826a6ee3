#pragma once

#include <QQuickItem>
#include <QString>
#include <QStringList>

namespace tavelin::test {

/// What a user would see wrong in a scene, checked over the items as they are shown: each
/// problem in words, naming the items. Run it on the window's content item, so that open
/// dialogs (which live in the window's overlay) are seen too. Further checks of a scene
/// belong here, so that every screenshot run makes them.
QStringList sceneProblems(QQuickItem* root);

/// Fails the test with every problem of the scene; `where` names the scene.
void expectSoundScene(QQuickItem* root, const QString& where);

} // namespace tavelin::test
