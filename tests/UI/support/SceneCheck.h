#pragma once

#include <QQuickItem>
#include <QString>
#include <QStringList>

namespace tavelin::test {

/// What a user would see wrong in a scene, checked over the items as they are shown: each
/// problem in words, naming the items. Run it on the window's content item, so that open
/// popups (which live in the window's overlay) are seen too. Further checks of a scene
/// belong here, so that every screenshot run makes them.
///
/// It checks that texts do not overlap; that every visible popup (dialog, menu, list,
/// tooltip) lies inside the window and, when it takes input, has an enabled button; and,
/// by rendering the window, that every enabled control the keyboard reaches draws a ring
/// when focused and that every disabled control looks different from its enabled form.
/// For those it moves the keyboard's focus (which may scroll a page) and enables items for
/// a moment; it puts the focus back, so take the screenshot first.
QStringList sceneProblems(QQuickItem* root);

/// Fails the test with every problem of the scene; `where` names the scene.
void expectSoundScene(QQuickItem* root, const QString& where);

} // namespace tavelin::test
