#!/usr/bin/python3
# Prints as JSON what an .xls file stores, as a reader other than the office sees it: each
# cell's stored value (a formula's stored result, not the formula), the line style of its four
# edges (0 none, 1 thin, 2 medium, 5 thick ...) and each column's width in characters.
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheets = []
for sheet in book.sheets():
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            b = book.xf_list[cell.xf_index].border
            lines = [b.left_line_style, b.top_line_style, b.bottom_line_style, b.right_line_style]
            if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE, xlrd.XL_CELL_BOOLEAN):
                value = float(cell.value)
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                value = cell.value
            else:
                value = None
            if value is not None or any(lines):
                cells.append({"row": r + 1, "column": c + 1, "value": value, "lines": lines})
    widths = {str(c + 1): info.width / 256 for c, info in sheet.colinfo_map.items()}
    sheets.append({"name": sheet.name, "cells": cells, "widths": widths})
json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)
