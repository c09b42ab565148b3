#!/usr/bin/env python3
# Regenerates spreadsheet.csv: the NPV and the IRR of the cash flows below as LibreOffice Calc computes
# them, for tst_investment.cpp to compare the program's arithmetic with. Run from anywhere, with
# LibreOffice installed:
#     python3 tests/data/investment/spreadsheet.py
# It writes a flat OpenDocument spreadsheet with one row per flow (the name, the rate, the flow's values
# and the formulas =A0+NPV(rate; A1..An) and =IRR(A0..An)), has `soffice --headless` convert it to CSV
# with the values unrounded, and keeps that CSV: name;rate %;npv;irr %;flow values...
import csv
import os
import subprocess
import tempfile

FLOWS = [
    # name, rate (% a.a.), flow of years 0..n
    ("textbook", 10, [-1000, 300, 400, 500]),
    ("diesel-pays", 12, [-3000] + [1396.1] * 10),
    ("rebought-with-residual", 8, [-5000, 1200, 1200, 1200, -3800, 1200, 1200, 3700]),
    ("negative-irr", 5, [-1000, 200, 200, 200, 200]),
    ("large-irr", 15, [-100, 500, 10]),
    ("fifty-years", 6.5, [-10000] + [900] * 50),
    ("growing-benefit", 12, [-3000, 98.05, 294.15, 490.25] + [686.35] * 6 + [1686.35]),
]


def column(i):
    name = ""
    i += 1
    while i:
        i, r = divmod(i - 1, 26)
        name = chr(65 + r) + name
    return name


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    rows = []
    for r, (name, rate, flow) in enumerate(FLOWS, start=1):
        # The name in column A, the rate in B, the formulas in C and D, the flow from column E on.
        first, last = column(4), column(4 + len(flow) - 1)
        cells = [f'<table:table-cell office:value-type="string"><text:p>{name}</text:p></table:table-cell>',
                 f'<table:table-cell office:value-type="float" office:value="{rate}"/>',
                 # A0 + NPV(rate; A1..An): Calc's NPV discounts its first value by one period.
                 f'<table:table-cell table:formula="of:=[.{first}{r}]+NPV([.B{r}]/100;'
                 f'[.{column(5)}{r}:.{last}{r}])"/>',
                 f'<table:table-cell table:formula="of:=IRR([.{first}{r}:.{last}{r}])*100"/>']
        cells += [f'<table:table-cell office:value-type="float" office:value="{v!r}"/>' for v in flow]
        rows.append("<table:table-row>" + "".join(cells) + "</table:table-row>")
    fods = f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="fluxos">
{chr(10).join(rows)}
</table:table></office:spreadsheet></office:body></office:document>
'''
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "flows.fods")
        with open(source, "w", encoding="utf-8") as f:
            f.write(fods)
        # 59: ';' between fields; 34: '"' quotes; 76: UTF-8; the 9th token false: values, not as shown.
        subprocess.run(["soffice", f"-env:UserInstallation=file://{tmp}/profile", "--headless",
                        "--convert-to", "csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,false,false",
                        "--outdir", tmp, source], check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(tmp, "flows.csv"), encoding="utf-8") as f:
            computed = list(csv.reader(f, delimiter=";"))
    with open(os.path.join(here, "spreadsheet.csv"), "w", encoding="utf-8", newline="") as out:
        out.write("# name;rate %;npv (LibreOffice Calc);irr % (LibreOffice Calc);flow of years 0..n -- "
                  "made by spreadsheet.py\n")
        for row in computed:
            out.write(";".join(row).rstrip(";") + "\n")


if __name__ == "__main__":
    main()
