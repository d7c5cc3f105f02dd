#pragma once

#include "report/PreparedReport.h"
#include "report/ReportBand.h"

// A band as the designer shows it: its objects as the primitives the report painter paints, with
// texts as they are written (expressions in brackets, not their values), a barcode over a sample value
// where its value comes from data, and a picture's static image. Positions are millimetres from the
// band's top left corner.
class ReportDesignSketch {
public:
    static PreparedReport::Page band(const ReportBand& band);
    static ReportPrimitive object(const ReportObject& object);
};
