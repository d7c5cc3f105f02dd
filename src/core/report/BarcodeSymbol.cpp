/*
 * Builds a Code 128 or QR symbol with libzint from the text's UTF-8 bytes and keeps its vector
 * output: the symbol's size and one rectangle per dark bar or module. On any failure those stay
 * empty and the error text is set instead.
 */
#include "report/BarcodeSymbol.h"

#include <zint.h>

#include <memory>

BarcodeSymbol::BarcodeSymbol(Type type, const QString& data) {
    if (data.isEmpty()) {
        m_error = QStringLiteral("条码没有内容");
        return;
    }
    // The deleter frees the zint symbol on every return below.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        m_error = QStringLiteral("无法生成条码");
        return;
    }
    symbol->symbology = type == Type::QrCode ? BARCODE_QRCODE : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    // The light margin a reader needs around the symbol is part of it.
    symbol->output_options |= BARCODE_QUIET_ZONES;
    bool ascii = true;
    for (const QChar c : data)
        ascii = ascii && c.unicode() < 128;
    if (type == Type::QrCode && !ascii)
        symbol->eci = 26; // UTF-8
    const QByteArray bytes = data.toUtf8();
    const int result =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                        static_cast<int>(bytes.size()));
    // Results below ZINT_ERROR are warnings and still give a symbol; the vector output is built
    // only after a successful encode.
    if (result >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        m_error = QStringLiteral("无法生成条码：%1").arg(QString::fromLatin1(symbol->errtxt));
        return;
    }
    m_size = QSizeF(symbol->vector->width, symbol->vector->height);
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        m_modules.append(QRectF(r->x, r->y, r->width, r->height));
}
