#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QString>

namespace tavelin {

/// Gives the views' `Symbol` images: "image://symbol/<name>/<AARRGGBB>" is `SymbolImage`'s
/// drawing of that symbol in that colour.
class SymbolImageProvider : public QQuickImageProvider {
public:
    SymbolImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace tavelin
