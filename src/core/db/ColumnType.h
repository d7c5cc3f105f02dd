#pragma once

// The kinds of column the tables use.
enum class ColumnType {
    AutoNumber, // integer key assigned by the engine, never reused
    Integer,
    SmallInt,
    Double,
    Boolean, // 0 / 1
    Date,    // "yyyy-MM-dd" text
    Time,    // "hh:mm:ss" text
    Text,    // text with an optional maximum length
    Memo,    // unlimited text
};
