#!/usr/bin/python3
# Writes the CSV text that bench_import makes (bench_import ROWS FOLDER) as an .xls workbook of at most
# 65,535 rows below the headings, the most a sheet of that format holds, with python3-xlwt: numbers as
# number cells, yyyy-mm-dd texts as date cells, the rest as texts. The workbook is large; keep it out of
# the repository.
#   csv_to_xls.py FOLDER/import.csv FOLDER/import.xls
import csv
import datetime
import re
import sys

import xlwt

source, target = sys.argv[1], sys.argv[2]
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("设备")
date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
number = re.compile(r"^-?\d+(\.\d+)?$")
day = re.compile(r"^\d{4}-\d{2}-\d{2}$")
with open(source, newline="", encoding="utf-8") as text:
    for r, row in enumerate(csv.reader(text)):
        if r > 65535:
            break
        for c, value in enumerate(row):
            if r > 0 and day.match(value):
                sheet.write(r, c, datetime.datetime.strptime(value, "%Y-%m-%d"), date_style)
            elif r > 0 and number.match(value) and not value.startswith("0"):
                sheet.write(r, c, float(value))
            elif value:
                sheet.write(r, c, value)
book.save(target)
