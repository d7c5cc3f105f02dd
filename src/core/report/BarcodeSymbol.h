#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A barcode encoded by libzint: the dark modules as rectangles in the symbol's own units, within its
// quiet zone and without human-readable text.
class BarcodeSymbol {
public:
    enum class Type { Code128, QrCode };

    BarcodeSymbol(Type type, const QString& data);

    bool isValid() const { return m_error.isEmpty(); }
    const QString& errorText() const { return m_error; }
    QSizeF size() const { return m_size; }
    const QList<QRectF>& modules() const { return m_modules; }

private:
    QSizeF m_size;
    QList<QRectF> m_modules;
    QString m_error;
};
