#!/usr/bin/env python3
"""Draws the CMS-1500 form pictures used by the blank-paper print layouts and the claim screens.

Coordinates are layout units (1/96 inch) of the plain layouts: the picture's origin is the
printing area's origin, so a box drawn at (x, y) holds the data element placed at (x, y). The
box grid below is laid out around the element positions of the plain layouts; a data text of
Arial 10 point placed at top T has its capitals between T + 2.5 and T + 12.1.

Run from this folder: python3 make_forms.py  (writes the six .svg files beside it).
"""

import os

RED = "#D9342B"      # drop-out red of the form, one place
RED_SHADE = "#FCE4E1"
BLACK = "#000000"
GREY_SHADE = "#E4E4E4"
FONT = "Arial"


class Svg:
    def __init__(self, w, h, ink, shade):
        self.w, self.h, self.ink, self.shade = w, h, ink, shade
        self.items = []

    def line(self, x1, y1, x2, y2, sw=0.7, dash=None):
        d = f' stroke-dasharray="{dash}"' if dash else ""
        self.items.append(
            f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" stroke-width="{sw}"{d}/>')

    def hl(self, x1, x2, y, sw=0.7, dash=None):
        self.line(x1, y, x2, y, sw, dash)

    def vl(self, x, y1, y2, sw=0.7, dash=None):
        self.line(x, y1, x, y2, sw, dash)

    def rect(self, x, y, w, h, sw=0.7, fill="none", stroke=True):
        s = "" if stroke else ' stroke="none"'
        self.items.append(f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" '
                          f'fill="{fill}" stroke-width="{sw}"{s}/>')

    def shade_rect(self, x, y, w, h):
        self.rect(x, y, w, h, fill=self.shade, stroke=False)

    def solid(self, x, y, w, h, colour=None):
        self.rect(x, y, w, h, fill=colour or self.ink, stroke=False)

    def text(self, x, y, s, size=5.6, bold=False, anchor="start", rotate=None, colour=None):
        s = s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        b = ' font-weight="bold"' if bold else ""
        a = f' text-anchor="{anchor}"' if anchor != "start" else ""
        t = f' transform="rotate({rotate} {x:.2f} {y:.2f})"' if rotate is not None else ""
        c = f' fill="{colour}"' if colour else ""
        self.items.append(f'<text x="{x:.2f}" y="{y:.2f}" font-size="{size}"{b}{a}{t}{c}>{s}</text>')

    def check(self, left, top):
        """Check box around the X that a mark element at (left, top) prints."""
        self.rect(left - 1.6, top + 1.3, 12, 12, sw=0.6)

    def save(self, path):
        with open(path, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n')
            f.write(f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
                    f'width="{self.w}" height="{self.h}" viewBox="0 0 {self.w} {self.h}">\n')
            f.write(f'<g fill="{self.ink}" stroke="{self.ink}" font-family="{FONT}" '
                    f'stroke-linecap="square">\n')
            f.write(f'<rect x="0" y="0" width="{self.w}" height="{self.h}" fill="#FFFFFF" '
                    f'stroke="none"/>\n')
            # Text is filled, never stroked.
            for it in self.items:
                if it.startswith("<text"):
                    it = it.replace("<text ", '<text stroke="none" ', 1)
                f.write(it + "\n")
            f.write("</g>\n</svg>\n")


def date_labels(s, xs, y, labels=("MM", "DD", "YY")):
    for x, lab in zip(xs, labels):
        s.text(x, y, lab, size=4.6)


def date_ticks(s, xs, y1, y2):
    for x in xs:
        s.vl(x, y1, y2, sw=0.5)


def cents(s, x, y1, y2):
    """Dollars/cents divider below the digits of a right-aligned amount."""
    s.vl(x, y1, y2, sw=0.5)


def parens(s, x_open, x_close, baseline):
    s.text(x_open, baseline, "(", size=9)
    s.text(x_close, baseline, ")", size=9)


def qr_placeholder(s, x, y, size):
    """A square pattern in the place of the form's identifying code (not a real code)."""
    cell = size / 21.0
    s.solid(x, y, size, size, BLACK)
    s.solid(x + cell, y + cell, size - 2 * cell, size - 2 * cell, "#FFFFFF")
    import random
    rnd = random.Random(1500)
    for r in range(2, 19):
        for c in range(2, 19):
            finder = (r < 9 and c < 9) or (r < 9 and c > 11) or (r > 11 and c < 9)
            if finder:
                continue
            if rnd.random() < 0.45:
                s.solid(x + c * cell, y + r * cell, cell, cell, BLACK)
    for fx, fy in ((2, 2), (12, 2), (2, 12)):
        s.solid(x + fx * cell, y + fy * cell, 7 * cell, 7 * cell, BLACK)
        s.solid(x + (fx + 1) * cell, y + (fy + 1) * cell, 5 * cell, 5 * cell, "#FFFFFF")
        s.solid(x + (fx + 2) * cell, y + (fy + 2) * cell, 3 * cell, 3 * cell, BLACK)


# --------------------------------------------------------------------------------------------
# Front of the form. G holds the grid of one edition; everything else is shared.
# --------------------------------------------------------------------------------------------

GRID_0212 = dict(
    edition="0212", L=6, R=762, C1=280, C2=468,
    pica=112, r1=112, r2=148, r3=180, r4=212, r5=244, r6=276, r7=308, r8=340, r9=372,
    r10=404, r11=437, r14=500, r17=532, r19=564, r21=598, r22b=630, r24=662,
    lines=[694, 726, 759, 792, 824, 855, 887], r31=920, bottom=1000,
    marks1=[14, 77, 144, 229, 295, 371, 428], m1top=131,
    m3=(400, 446), m3top=163, m6=(314, 362, 400, 447), m6top=196,
    m10=(333, 390), m10tops=(325, 358, 389), m11a=(644, 711), m11atop=324,
    m11d=(493, 542), m11dtop=422, m20=(494, 542), m20top=582,
    m25=(164, 184), m27=(364, 410), m25top=903,
)

GRID_0805 = dict(
    edition="0805", L=8, R=757, C1=278, C2=465,
    pica=101, r1=101, r2=136, r3=168, r4=200, r5=232, r6=264, r7=296, r8=328, r9=360,
    r10=392, r11=424, r14=488, r17=520, r19=552, r21=584, r22b=616, r24=648,
    lines=[680, 713, 745, 777, 810, 842, 874], r31=906, bottom=990,
    marks1=[16, 78, 143, 227, 293, 367, 423], m1top=120,
    m3=(394, 442), m3top=151, m6=(311, 358, 395, 442), m6top=184,
    m10=(330, 386), m10tops=(313, 345, 376), m11a=(636, 704), m11atop=312,
    m11d=(488, 535), m11dtop=409, m20=(488, 535), m20top=569,
    m25=(163, 182), m27=(358, 405), m25top=890,
)

CAP = 5.6   # caption size
SUB = 4.8   # small labels


def cap(s, x, row_top, text, dy=7.2, size=CAP, bold=False):
    s.text(x, row_top + dy, text, size=size, bold=bold)


def front(g, ink, shade):
    e0212 = g["edition"] == "0212"
    s = Svg(771, 1016, ink, shade)
    L, R, C1, C2 = g["L"], g["R"], g["C1"], g["C2"]
    TH, TN, TT = 1.3, 0.7, 0.5  # thick, normal, thin strokes

    # ---- Header, carrier area and PICA row ----
    if e0212:
        qr_placeholder(s, L + 2, 8, 34)
        s.text(L + 48, 80, "HEALTH INSURANCE CLAIM FORM", size=13, bold=True)
        s.text(L + 48, 90, "APPROVED BY NATIONAL UNIFORM CLAIM COMMITTEE (NUCC) 02/12", size=5.2)
        carrier_top, carrier_bottom = 20, 100
    else:
        s.solid(L + 2, 6, 46, 20, BLACK)
        s.text(L + 25, 21.5, "1500", size=14, bold=True, anchor="middle", colour="#FFFFFF")
        s.text(L + 2, 76, "HEALTH INSURANCE CLAIM FORM", size=13, bold=True)
        s.text(L + 2, 86, "APPROVED BY NATIONAL UNIFORM CLAIM COMMITTEE 08/05", size=5.2)
        carrier_top, carrier_bottom = 6, 90
    # Carrier bracket and side label at the right margin.
    s.vl(R + 2, carrier_top, carrier_bottom, sw=TN)
    s.hl(R - 2, R + 2, carrier_top, sw=TN)
    s.hl(R - 2, R + 2, carrier_bottom, sw=TN)
    s.text(R + 4.5, (carrier_top + carrier_bottom) / 2, "CARRIER", size=5.6, bold=True,
           anchor="middle", rotate=90)
    pica_y = g["pica"] - 2.5
    s.text(L + 1, pica_y, "PICA", size=5.2, bold=True)
    s.rect(L + 16, pica_y - 6, 6, 6, sw=TT)
    s.text(R - 24, pica_y, "PICA", size=5.2, bold=True)
    s.rect(R - 8, pica_y - 6, 6, 6, sw=TT)

    # ---- Outer frame and the long rules ----
    r1, bottom = g["r1"], g["bottom"]
    s.rect(L, r1, R - L, bottom - r1, sw=TH)
    for key in ("r2", "r3", "r6", "r10", "r11", "r14", "r17", "r19", "r21", "r24", "r31"):
        sw = TH if key in ("r14", "r24", "r31") else TN
        s.hl(L, R, g[key], sw=sw)
    lines = g["lines"]
    s.hl(L, R, lines[0], sw=TN)
    s.hl(L, R, lines[-1], sw=TH)
    # Side labels of the two halves.
    s.text(R + 4.5, (r1 + g["r14"]) / 2, "PATIENT AND INSURED INFORMATION", size=5.6,
           bold=True, anchor="middle", rotate=90)
    s.text(R + 4.5, (g["r14"] + bottom) / 2, "PHYSICIAN OR SUPPLIER INFORMATION", size=5.6,
           bold=True, anchor="middle", rotate=90)
    s.line(R + 2, r1 + 4, R + 2, g["r14"] - 4, sw=TT)
    s.line(R + 2, g["r14"] + 4, R + 2, bottom - 4, sw=TT)

    # ---- Box 1 / 1a ----
    y = g["r1"]
    s.vl(C2, g["r1"], g["r11"], sw=TN)
    if e0212:
        names = ["MEDICARE", "MEDICAID", "TRICARE", "CHAMPVA", "GROUP HEALTH PLAN",
                 "FECA BLK LUNG", "OTHER"]
        subs = ["(Medicare#)", "(Medicaid#)", "(ID#/DoD#)", "(Member ID#)", "(ID#)", "(ID#)",
                "(ID#)"]
    else:
        names = ["MEDICARE", "MEDICAID", "TRICARE CHAMPUS", "CHAMPVA", "GROUP HEALTH PLAN",
                 "FECA BLK LUNG", "OTHER"]
        subs = ["(Medicare #)", "(Medicaid #)", "(Sponsor's SSN)", "(Member ID#)",
                "(SSN or ID)", "(SSN)", "(ID)"]
    for i, (x, n, sub) in enumerate(zip(g["marks1"], names, subs)):
        label = ("1. " if i == 0 else "") + n
        s.text(x - 2 if i else L + 2, y + 8, label, size=CAP)
        s.check(x, g["m1top"])
        s.text(x + 12, g["m1top"] + 10.5, sub, size=SUB)
    s.text(C2 + 2, y + 8, "1a. INSURED'S I.D. NUMBER", size=CAP)
    s.text(R - 2, y + 8, "(For Program in Item 1)", size=CAP, anchor="end")

    # ---- Boxes 2, 3, 4 ----
    y = g["r2"]
    s.vl(C1, y, g["r6"], sw=TN)
    cap(s, L + 2, y, "2. PATIENT'S NAME (Last Name, First Name, Middle Initial)")
    cap(s, C1 + 2, y, "3. PATIENT'S BIRTH DATE")
    s.text(C1 + 140, y + 7.2, "SEX", size=CAP)
    dtop = g["m3top"] + 1  # date elements of box 3 stand one unit lower than its marks
    if e0212:
        dx = (300, 328, 356)
    else:
        dx = (292, 322, 348)
    date_labels(s, (dx[0] + 4, dx[1] + 3, dx[2] + 4), dtop - 1.5)
    date_ticks(s, ((dx[0] + 15 + dx[1]) / 2, (dx[1] + 15 + dx[2]) / 2), dtop + 8, g["r3"])
    m, f = g["m3"]
    s.text(m - 9, g["m3top"] + 10.5, "M", size=CAP)
    s.check(m, g["m3top"])
    s.text(f - 8, g["m3top"] + 10.5, "F", size=CAP)
    s.check(f, g["m3top"])
    cap(s, C2 + 2, y, "4. INSURED'S NAME (Last Name, First Name, Middle Initial)")

    # ---- Boxes 5, 6, 7 ----
    y = g["r3"]
    cap(s, L + 2, y, "5. PATIENT'S ADDRESS (No., Street)")
    cap(s, C1 + 2, y, "6. PATIENT RELATIONSHIP TO INSURED")
    for x, lab in zip(g["m6"], ("Self", "Spouse", "Child", "Other")):
        s.text(x - 3.5, g["m6top"] + 10.5, lab, size=SUB, anchor="end")
        s.check(x, g["m6top"])
    cap(s, C2 + 2, y, "7. INSURED'S ADDRESS (No., Street)")

    # City / state rows of 5 and 7, box 8.
    y = g["r4"]
    s.hl(L, C1, y, sw=TN)
    s.hl(C2, R, y, sw=TN)
    st5 = 242 if e0212 else 243
    st7 = 694 if e0212 else 684
    s.vl(st5, y, g["r5"], sw=TN)
    s.vl(st7, y, g["r5"], sw=TN)
    cap(s, L + 2, y, "CITY")
    cap(s, st5 + 2, y, "STATE")
    cap(s, C2 + 2, y, "CITY")
    cap(s, st7 + 2, y, "STATE")
    y5 = g["r5"]
    s.hl(L, C1, y5, sw=TN)
    s.hl(C2, R, y5, sw=TN)
    ph5 = 140 if e0212 else 136
    ph7 = 612 if e0212 else 604
    s.vl(ph5, y5, g["r6"], sw=TN)
    s.vl(ph7, y5, g["r6"], sw=TN)
    cap(s, L + 2, y5, "ZIP CODE")
    cap(s, ph5 + 2, y5, "TELEPHONE (Include Area Code)")
    cap(s, C2 + 2, y5, "ZIP CODE")
    cap(s, ph7 + 2, y5, "TELEPHONE (Include Area Code)")
    if e0212:
        ptop5, ptop7 = 260, 260
        p5, p7 = 152, 623
    else:
        ptop5, ptop7 = 247, 247
        p5, p7 = 150, 615
    parens(s, p5 - 5.5, p5 + 23.5, ptop5 + 12.5)
    parens(s, p7 - 5.5, p7 + 23.5, ptop7 + 12.5)
    if e0212:
        cap(s, C1 + 2, g["r4"], "8. RESERVED FOR NUCC USE")
    else:
        s.hl(C1, C2, g["r4"], sw=TN)
        cap(s, C1 + 2, g["r4"], "8. PATIENT STATUS")
        for x, lab in zip((330, 386, 442), ("Single", "Married", "Other")):
            s.text(x - 3.5, 216 + 10.5, lab, size=SUB, anchor="end")
            s.check(x, 216)
        s.text(330 - 3.5, 248 + 10.5, "Employed", size=SUB, anchor="end")
        s.check(330, 248)
        for x, a, b in ((386, "Full-Time", "Student"), (442, "Part-Time", "Student")):
            s.text(x - 3.5, 248 + 5.5, a, size=4.4, anchor="end")
            s.text(x - 3.5, 248 + 11, b, size=4.4, anchor="end")
            s.check(x, 248)

    # ---- Boxes 9, 10, 11 ----
    for key in ("r7", "r8", "r9"):
        s.hl(L, C1, g[key], sw=TN)
        s.hl(C2, R, g[key], sw=TN)
    s.vl(C1, g["r6"], g["r11"], sw=TN)
    cap(s, L + 2, g["r6"], "9. OTHER INSURED'S NAME (Last Name, First Name, Middle Initial)")
    cap(s, L + 2, g["r7"], "a. OTHER INSURED'S POLICY OR GROUP NUMBER")
    if e0212:
        cap(s, L + 2, g["r8"], "b. RESERVED FOR NUCC USE")
        cap(s, L + 2, g["r9"], "c. RESERVED FOR NUCC USE")
    else:
        cap(s, L + 2, g["r8"], "b. OTHER INSURED'S DATE OF BIRTH")
        s.text(180, g["r8"] + 7.2, "SEX", size=CAP)
        date_labels(s, (28, 55, 83), 341.5)
        date_ticks(s, ((24 + 15 + 52) / 2, (52 + 15 + 78) / 2), 352, g["r9"])
        s.text(173 - 9, 345 + 10.5, "M", size=CAP)
        s.check(173, 345)
        s.text(228 - 8, 345 + 10.5, "F", size=CAP)
        s.check(228, 345)
        cap(s, L + 2, g["r9"], "c. EMPLOYER'S NAME OR SCHOOL NAME")
    cap(s, L + 2, g["r10"], "d. INSURANCE PLAN NAME OR PROGRAM NAME")

    cap(s, C1 + 2, g["r6"], "10. IS PATIENT'S CONDITION RELATED TO:")
    q10 = ["a. EMPLOYMENT? (Current or Previous)", "b. AUTO ACCIDENT?", "c. OTHER ACCIDENT?"]
    for row_key, top, q in zip(("r7", "r8", "r9"), g["m10tops"], q10):
        cap(s, C1 + 4, g[row_key], q)
        yes, no = g["m10"]
        s.check(yes, top)
        s.text(yes + 13, top + 10.5, "YES", size=SUB)
        s.check(no, top)
        s.text(no + 13, top + 10.5, "NO", size=SUB)
    st_top = 356 if e0212 else 344
    st_x = 428 if e0212 else 423
    s.text(st_x - 3, g["r8"] + 7.2, "PLACE (State)", size=SUB)
    s.hl(st_x - 2, st_x + 24, st_top + 14.5, sw=TT)
    s.vl(st_x - 2, st_top + 10, st_top + 14.5, sw=TT)
    s.vl(st_x + 24, st_top + 10, st_top + 14.5, sw=TT)
    s.hl(C1, C2, g["r10"], sw=TN)
    if e0212:
        cap(s, C1 + 2, g["r10"], "10d. CLAIM CODES (Designated by NUCC)")
    else:
        cap(s, C1 + 2, g["r10"], "10d. RESERVED FOR LOCAL USE")

    cap(s, C2 + 2, g["r6"], "11. INSURED'S POLICY GROUP OR FECA NUMBER")
    cap(s, C2 + 2, g["r7"], "a. INSURED'S DATE OF BIRTH")
    s.text(C2 + 170, g["r7"] + 7.2, "SEX", size=CAP)
    if e0212:
        ax = (506, 536, 564)
    else:
        ax = (500, 526, 552)
    atop = g["m11atop"] + (2 if e0212 else 1)
    date_labels(s, (ax[0] + 4, ax[1] + 3, ax[2] + 4), atop - 1.5)
    date_ticks(s, ((ax[0] + 15 + ax[1]) / 2, (ax[1] + 15 + ax[2]) / 2), atop + 8, g["r8"])
    m, f = g["m11a"]
    s.text(m - 9, g["m11atop"] + 10.5, "M", size=CAP)
    s.check(m, g["m11atop"])
    s.text(f - 8, g["m11atop"] + 10.5, "F", size=CAP)
    s.check(f, g["m11atop"])
    if e0212:
        cap(s, C2 + 2, g["r8"], "b. OTHER CLAIM ID (Designated by NUCC)")
        s.vl(497, g["r8"] + 12, g["r9"], sw=TT)
        s.shade_rect(C2 + 0.5, g["r8"] + 12, 497 - C2 - 1, g["r9"] - g["r8"] - 12.5)
    else:
        cap(s, C2 + 2, g["r8"], "b. EMPLOYER'S NAME OR SCHOOL NAME")
    cap(s, C2 + 2, g["r9"], "c. INSURANCE PLAN NAME OR PROGRAM NAME")
    cap(s, C2 + 2, g["r10"], "d. IS THERE ANOTHER HEALTH BENEFIT PLAN?")
    yes, no = g["m11d"]
    top = g["m11dtop"]
    s.check(yes, top)
    s.text(yes + 13, top + 10.5, "YES", size=SUB)
    s.check(no, top)
    s.text(no + 13, top + 10.5, "NO", size=SUB)
    hint = ("If yes, complete items 9, 9a, and 9d." if e0212
            else "If yes, return to and complete item 9 a-d.")
    s.text(no + 28, top + 10.5, hint, size=SUB, bold=True)

    # ---- Boxes 12, 13 ----
    y = g["r11"]
    s.vl(C2, y, g["r14"], sw=TN)
    s.text(L + 2, y + 8, "READ BACK OF FORM BEFORE COMPLETING & SIGNING THIS FORM.", size=6.2,
           bold=True)
    s.text(L + 2, y + 16, "12. PATIENT'S OR AUTHORIZED PERSON'S SIGNATURE  I authorize the "
           "release of any medical or other information necessary", size=4.9)
    s.text(L + 2, y + 22, "to process this claim. I also request payment of government "
           "benefits either to myself or to the party who accepts assignment", size=4.9)
    s.text(L + 2, y + 28, "below.", size=4.9)
    s.text(C2 + 2, y + 16, "13. INSURED'S OR AUTHORIZED PERSON'S SIGNATURE  I authorize",
           size=4.9)
    s.text(C2 + 2, y + 22, "payment of medical benefits to the undersigned physician or "
           "supplier for", size=4.9)
    s.text(C2 + 2, y + 28, "services described below.", size=4.9)
    sig_top = 480 if e0212 else 468
    s.text(L + 4, sig_top + 10.5, "SIGNED", size=6, bold=True)
    s.hl(L + 32, 300, sig_top + 15, sw=TT)
    dx12 = 344 if e0212 else 340
    s.text(dx12 - 4, sig_top + 10.5, "DATE", size=6, bold=True, anchor="end")
    s.hl(dx12 - 2, C2 - 12, sig_top + 15, sw=TT)
    s.text(C2 + 4, sig_top + 10.5, "SIGNED", size=6, bold=True)
    s.hl(C2 + 32, R - 12, sig_top + 15, sw=TT)

    # ---- Boxes 14, 15, 16 ----
    y = g["r14"]
    s.vl(C1, y, g["r17"], sw=TN)
    s.vl(C2, y, g["r21"], sw=TN)
    dtop = 519 if e0212 else 506
    if e0212:
        cap(s, L + 2, y, "14. DATE OF CURRENT ILLNESS, INJURY, or PREGNANCY (LMP)")
        d14, d15 = (25, 54, 83), (356, 385, 413)
        s.text(153, dtop - 4, "QUAL.", size=SUB)
        cap(s, C1 + 2, y, "15. OTHER DATE")
        s.text(294, dtop - 4, "QUAL.", size=SUB)
        s.vl(150, dtop + 5, g["r17"], sw=TT)
        s.vl(291, dtop + 5, g["r17"], sw=TT)
        s.vl(330, dtop + 5, g["r17"], sw=TT)
        d16, d16t = (514, 545, 574), (647, 678, 708)
    else:
        cap(s, L + 2, y, "14. DATE OF CURRENT:     ILLNESS (First symptom) OR", size=5.2)
        s.text(104, y + 12.5, "INJURY (Accident) OR", size=5.2)
        s.text(104, y + 17.8, "PREGNANCY(LMP)", size=5.2)
        d14, d15 = (24, 52, 80), (351, 380, 404)
        cap(s, C1 + 2, y, "15. IF PATIENT HAS HAD SAME OR SIMILAR ILLNESS,", size=5.2)
        s.text(C1 + 6, y + 12.5, "GIVE FIRST DATE", size=5.2)
        d16, d16t = (506, 534, 562), (634, 664, 689)
    date_labels(s, (d14[0] + 4, d14[1] + 3, d14[2] + 4), dtop - 1.5)
    date_ticks(s, ((d14[0] + 15 + d14[1]) / 2, (d14[1] + 15 + d14[2]) / 2), dtop + 8, g["r17"])
    date_labels(s, (d15[0] + 4, d15[1] + 3, d15[2] + 4), dtop - 1.5)
    date_ticks(s, ((d15[0] + 15 + d15[1]) / 2, (d15[1] + 15 + d15[2]) / 2), dtop + 8, g["r17"])
    cap(s, C2 + 2, y, "16. DATES PATIENT UNABLE TO WORK IN CURRENT OCCUPATION")
    for xs, word, wx in ((d16, "FROM", C2 + 3), (d16t, "TO", (d16[2] + d16t[0]) / 2 + 6)):
        date_labels(s, (xs[0] + 4, xs[1] + 3, xs[2] + 4), dtop - 1.5)
        date_ticks(s, ((xs[0] + 15 + xs[1]) / 2, (xs[1] + 15 + xs[2]) / 2), dtop + 8, g["r17"])
        s.text(wx, dtop + 12, word, size=SUB)

    # ---- Boxes 17, 17a, 17b, 18 ----
    y = g["r17"]
    mid = y + 16
    b17 = 264 if e0212 else 262
    s.vl(b17, y, g["r19"], sw=TN)
    s.vl(b17 + 18, y, g["r19"], sw=TT)
    qual_end = 305.5 if e0212 else 303
    s.vl(qual_end, y, g["r19"], sw=TT)
    s.hl(b17, C2, mid, sw=TT)
    s.shade_rect(b17 + 18.5, y + 0.5, C2 - b17 - 19, 15.2)
    s.text(b17 + 2, mid - 4.5, "17a.", size=SUB)
    s.text(b17 + 2, g["r19"] - 4.5, "17b.", size=SUB)
    s.text(b17 + 21, g["r19"] - 4.5, "NPI", size=SUB, bold=True)
    cap(s, L + 2, y, "17. NAME OF REFERRING PROVIDER OR OTHER SOURCE")
    if e0212:
        s.vl(L + 31, y + 14, g["r19"], sw=TT)
    dtop = 550 if e0212 else 537
    cap(s, C2 + 2, y, "18. HOSPITALIZATION DATES RELATED TO CURRENT SERVICES")
    for xs, word, wx in ((d16, "FROM", C2 + 3), (d16t, "TO", (d16[2] + d16t[0]) / 2 + 6)):
        date_labels(s, (xs[0] + 4, xs[1] + 3, xs[2] + 4), dtop - 1.5)
        date_ticks(s, ((xs[0] + 15 + xs[1]) / 2, (xs[1] + 15 + xs[2]) / 2), dtop + 8, g["r19"])
        s.text(wx, dtop + 12, word, size=SUB)

    # ---- Boxes 19, 20 ----
    y = g["r19"]
    if e0212:
        cap(s, L + 2, y, "19. ADDITIONAL CLAIM INFORMATION (Designated by NUCC)")
    else:
        cap(s, L + 2, y, "19. RESERVED FOR LOCAL USE")
    cap(s, C2 + 2, y, "20. OUTSIDE LAB?")
    chg_div = 578 if e0212 else 570
    s.vl(chg_div, y, g["r21"], sw=TT)
    s.text(chg_div + 20, y + 7.2, "$ CHARGES", size=CAP)
    yes, no = g["m20"]
    top = g["m20top"]
    s.check(yes, top)
    s.text(yes + 13, top + 10.5, "YES", size=SUB)
    s.check(no, top)
    s.text(no + 13, top + 10.5, "NO", size=SUB)
    chg_right = 670 if e0212 else 678
    cents(s, chg_right - 14.8, top + 13.5, g["r21"])
    s.vl(chg_right + 3, y + 10, g["r21"], sw=TT)

    # ---- Boxes 21, 22, 23 ----
    y = g["r21"]
    s.hl(C2, R, g["r22b"], sw=TN)
    if e0212:
        cap(s, L + 2, y, "21. DIAGNOSIS OR NATURE OF ILLNESS OR INJURY  Relate A-L to service "
            "line below (24E)", size=5.2)
        s.text(396, y + 13, "ICD Ind.", size=SUB, anchor="end")
        s.rect(398, y + 2, 16, 13, sw=TT)
        cols = (32, 154, 278, 400)
        tops = (614, 630, 646)
        letters = "ABCDEFGHIJKL"
        for r, t in enumerate(tops):
            for c, x in enumerate(cols):
                s.text(x - 3, t + 12, letters[r * 4 + c] + ".", size=SUB, anchor="end")
                s.hl(x - 2, x + 92 if c < 3 else C2 - 8, t + 14.5, sw=TT)
    else:
        cap(s, L + 2, y, "21. DIAGNOSIS OR NATURE OF ILLNESS OR INJURY (Relate Items 1, 2, 3 "
            "or 4 to Item 24E by Line)", size=5.2)
        for num, x, t in ((1, 43, 598), (2, 43, 630), (3, 294, 598), (4, 294, 630)):
            s.text(x - 6, t + 12, f"{num}.", size=5.6, anchor="end")
            s.hl(x - 2, x + 22, t + 14.5, sw=TT)
            s.text(x + 23.6, t + 12.1, ".", size=8, bold=True)
            s.hl(x + 28, x + 46, t + 14.5, sw=TT)
    if e0212:
        cap(s, C2 + 2, y, "22. RESUBMISSION")
        s.text(C2 + 2, y + 13, "CODE", size=CAP)
        div22 = 580
    else:
        cap(s, C2 + 2, y, "22. MEDICAID RESUBMISSION")
        s.text(C2 + 2, y + 13, "CODE", size=CAP)
        div22 = 572
    s.vl(div22, y + 15, g["r22b"], sw=TT)
    s.text(div22 + 4, y + 13, "ORIGINAL REF. NO.", size=CAP)
    cap(s, C2 + 2, g["r22b"], "23. PRIOR AUTHORIZATION NUMBER")

    # ---- Box 24 ----
    y = g["r24"]
    if e0212:
        v = dict(fromto=96, ab=177, bc=202, cd=234, cpt=303.5, mods=(336, 365, 394.5), de=421,
                 ef=469, fg=552, gh=592, hi=613, ij=641.5, f_right=548)
        dd = (15, 40, 68, 100, 124, 152)
    else:
        v = dict(fromto=96, ab=177.5, bc=203, cd=234, cpt=301, mods=(334, 361.5, 389.5),
                 de=418.5, ef=457, fg=546.5, gh=578, hi=603, ij=632.5, f_right=542)
        dd = (15, 40, 68, 100, 124, 152)
    s.text(L + 2, y + 7, "24. A.", size=CAP)
    s.text(L + 22, y + 7, "DATE(S) OF SERVICE", size=CAP)
    s.text(L + 14, y + 15, "From", size=CAP)
    s.text(v["fromto"] + 16, y + 15, "To", size=CAP)
    for x, lab in zip(dd, ("MM", "DD", "YY", "MM", "DD", "YY")):
        s.text(x + 3, y + 27, lab, size=SUB)
    s.hl(L, v["ab"], y + 18, sw=TT)
    for x, lines3 in ((v["ab"] + 1.5, ("B.", "PLACE OF", "SERVICE")), (v["bc"] + 3, ("C.", "EMG")),
                      (v["de"] + 2, ("E.", "DIAGNOSIS", "POINTER")),
                      (v["fg"] + 2, ("G.", "DAYS", "OR", "UNITS")),
                      (v["gh"] + 1.5, ("H.", "EPSDT", "Family", "Plan")),
                      (v["hi"] + 3, ("I.", "ID.", "QUAL."))):
        for i, t in enumerate(lines3):
            s.text(x, y + 8 + i * 6, t, size=4.3)
    s.text(v["cd"] + 3, y + 7, "D. PROCEDURES, SERVICES, OR SUPPLIES", size=CAP)
    s.text(v["cd"] + 14, y + 14, "(Explain Unusual Circumstances)", size=SUB)
    s.hl(v["cd"], v["de"], y + 18, sw=TT)
    s.text(v["cd"] + 3, y + 27, "CPT/HCPCS", size=SUB)
    s.text(v["cpt"] + 22, y + 27, "MODIFIER", size=SUB)
    s.text(v["ef"] + 14, y + 13, "F.", size=CAP)
    s.text(v["ef"] + 14, y + 22, "$ CHARGES", size=CAP)
    s.text(v["ij"] + 6, y + 8, "J.", size=CAP)
    s.text(v["ij"] + 6, y + 15, "RENDERING", size=CAP)
    s.text(v["ij"] + 6, y + 22, "PROVIDER ID. #", size=CAP)
    for x in (v["ab"], v["bc"], v["cd"], v["de"], v["ef"], v["fg"], v["gh"], v["hi"], v["ij"]):
        s.vl(x, y, lines[0], sw=TT)
    # The six lines: a shaded upper half for supplemental information, the service below.
    for k in range(6):
        top, bot = lines[k], lines[k + 1]
        half = top + 16
        s.shade_rect(L + 0.6, top + 0.4, v["ij"] - L - 1.2 if not e0212 else v["hi"] - L - 1.2,
                     15.4)
        if e0212:
            s.shade_rect(v["hi"] + 0.4, top + 0.4, v["ij"] - v["hi"] - 0.8, 15.4)
        else:
            s.shade_rect(v["hi"] + 0.4, top + 0.4, v["ij"] - v["hi"] - 0.8, 15.4)
        s.shade_rect(v["ij"] + 0.4, top + 0.4, R - v["ij"] - 0.8, 15.4)
        s.hl(L, R, half, sw=TT, dash="1.5,1.5")
        if k > 0:
            s.hl(L, R, top, sw=TN)
        # Upper half: only columns I and J are divided.
        s.vl(v["hi"], top, bot, sw=TT)
        s.vl(v["ij"], top, bot, sw=TT)
        for x in (v["fromto"], v["ab"], v["bc"], v["cd"], v["cpt"], v["de"], v["ef"], v["fg"],
                  v["gh"]):
            s.vl(x, half, bot, sw=TT)
        for x in v["mods"]:
            s.vl(x, half + 6, bot, sw=TT, dash="1,1.2")
        cents(s, v["f_right"] - 16.6, half + 13.5, bot)
        s.text(v["hi"] + 4, bot - 4, "NPI", size=5.4, bold=True)
        s.text(L - 1.5, bot - 4, str(k + 1), size=7.5, bold=True, anchor="end")

    # ---- Boxes 25 to 30 ----
    y = lines[-1]
    if e0212:
        c = dict(c26=206, c27=348, c28=440, c29=574, c30=668, r28=569, r29=664)
    else:
        c = dict(c26=205, c27=347, c28=438, c29=570, c30=658, r28=562, r29=654, r30=738)
    for key in ("c26", "c27", "c28", "c29", "c30"):
        s.vl(c[key], y, g["r31"], sw=TN)
    cap(s, L + 2, y, "25. FEDERAL TAX I.D. NUMBER")
    ssn, ein = g["m25"]
    s.text(ssn + 4.5, y + 7.2, "SSN", size=SUB, anchor="middle")
    s.text(ein + 4.5, y + 7.2, "EIN", size=SUB, anchor="middle")
    s.check(ssn, g["m25top"])
    s.check(ein, g["m25top"])
    cap(s, c["c26"] + 2, y, "26. PATIENT'S ACCOUNT NO.")
    cap(s, c["c27"] + 2, y, "27. ACCEPT ASSIGNMENT?")
    s.text(c["c27"] + 4, y + 12.5, "(For govt. claims, see back)", size=4.2)
    yes, no = g["m27"]
    s.check(yes, g["m25top"])
    s.text(yes + 13, g["m25top"] + 10.5, "YES", size=SUB)
    s.check(no, g["m25top"])
    s.text(no + 13, g["m25top"] + 10.5, "NO", size=SUB)
    cap(s, c["c28"] + 2, y, "28. TOTAL CHARGE")
    s.text(c["c28"] + 3, y + 24, "$", size=7)
    cents(s, c["r28"] - 16.6, y + 27.5, g["r31"])
    cap(s, c["c29"] + 2, y, "29. AMOUNT PAID")
    s.text(c["c29"] + 3, y + 24, "$", size=7)
    cents(s, c["r29"] - 16.6, y + 27.5, g["r31"])
    if e0212:
        cap(s, c["c30"] + 2, y, "30. Rsvd for NUCC Use")
    else:
        cap(s, c["c30"] + 2, y, "30. BALANCE DUE")
        s.text(c["c30"] + 3, y + 24, "$", size=7)
        cents(s, c["r30"] - 16.6, y + 27.5, g["r31"])

    # ---- Boxes 31, 32, 33 ----
    y = g["r31"]
    b32 = 206 if e0212 else 205
    b33 = 468 if e0212 else 463
    s.vl(b32, y, bottom, sw=TN)
    s.vl(b33, y, bottom, sw=TN)
    small = 4.6
    for i, t in enumerate(("31. SIGNATURE OF PHYSICIAN OR SUPPLIER",
                           "INCLUDING DEGREES OR CREDENTIALS",
                           "(I certify that the statements on the reverse",
                           "apply to this bill and are made a part thereof.)")):
        s.text(L + 2, y + 6.5 + i * 5.4, t, size=small if i else 5.2)
    sig_base = bottom - 3
    s.text(L + 2, sig_base, "SIGNED", size=5.2, bold=True)
    s.text(L + 118, sig_base, "DATE", size=5.2, bold=True)
    cap(s, b32 + 2, y, "32. SERVICE FACILITY LOCATION INFORMATION", size=5.4)
    cap(s, b33 + 2, y, "33. BILLING PROVIDER INFO & PH #", size=5.4)
    if e0212:
        ab_top, a32, b32x, a33, b33x = 983, 230, 338, 490, 592
        ph33 = 632
    else:
        ab_top, a32, b32x, a33, b33x = 972, 226, 332, 478, 582
        ph33 = 622
    parens(s, ph33 - 5.5, ph33 + 23.5, (920 if e0212 else 907) + 12.5)
    line_y = ab_top - 1.5
    s.hl(b32, R, line_y, sw=TT)
    for a, b, right in ((a32, b32x, b33), (a33, b33x, R)):
        s.text(a - 4, ab_top + 12, "a.", size=SUB, anchor="end")
        s.shade_rect(b - 7.6, line_y + 0.4, right - b + 7.2, bottom - line_y - 0.8)
        s.vl(b - 8, line_y, bottom, sw=TT)
        s.text(b - 3, ab_top + 12, "b.", size=SUB, anchor="end")
        s.text(a - 13, line_y + 5, "NPI", size=3.6, bold=True)

    # ---- Footer ----
    fy = bottom + 10
    if e0212:
        s.text(L + 2, fy, "NUCC Instruction Manual available at: www.nucc.org", size=5.2)
        s.text((L + R) / 2 + 40, fy, "PLEASE PRINT OR TYPE", size=6.4, bold=True,
               anchor="middle")
        s.text(R, fy, "APPROVED OMB-0938-1197 FORM 1500 (02-12)", size=5.2, anchor="end")
    else:
        s.text(L + 2, fy, "NUCC Instruction Manual available at: www.nucc.org", size=5.2)
        s.text((L + R) / 2 + 40, fy, "PLEASE PRINT OR TYPE", size=6.4, bold=True,
               anchor="middle")
        s.text(R, fy, "APPROVED OMB-0938-0999 FORM CMS-1500 (08-05)", size=5.2, anchor="end")
    return s


# --------------------------------------------------------------------------------------------
# Back of the 02/12 form: the instructions sheet, summarised in plain words.
# --------------------------------------------------------------------------------------------

BACK_SECTIONS = [
    ("BECAUSE THIS FORM IS USED BY VARIOUS GOVERNMENT AND PRIVATE HEALTH PROGRAMS, SEE "
     "SEPARATE INSTRUCTIONS ISSUED BY APPLICABLE PROGRAMS.", None),
    ("NOTICE:", "Anyone who knowingly gives false, incomplete or misleading information on this "
     "claim, or hides a material fact, may be liable under the law to fines, damages, "
     "imprisonment or other penalties."),
    ("REFERS TO GOVERNMENT PROGRAMS ONLY", None),
    ("MEDICARE AND CHAMPUS PAYMENTS:", "A patient's signature asks that payment of authorised "
     "benefits be made to the patient or to the physician or supplier who accepts assignment. "
     "It lets the program release to the payer any information needed to decide the claim. "
     "When the patient has other health insurance, that insurance should be shown in item 9; "
     "the program may check it and may ask the patient for more facts. The physician or "
     "supplier who accepts assignment agrees to accept the allowed charge as the full charge, "
     "and the patient pays only the deductible, coinsurance and services not covered."),
    ("BLACK LUNG AND FECA CLAIMS", "A patient's signature lets the program release information "
     "needed to process the claim and pay benefits to the provider, who then accepts the "
     "payment as the full charge for the services."),
    ("SIGNATURE OF PHYSICIAN OR SUPPLIER (MEDICARE, CHAMPUS, FECA AND BLACK LUNG)",
     "The physician or supplier certifies that the services shown were medically needed and "
     "were given by the physician or supplier personally or under direct supervision by staff "
     "employed for this purpose; that the information on the claim is true, accurate and "
     "complete; and that the patient's records support the claim. Services billed under a "
     "program must follow that program's rules on who may perform and bill them. Anyone who "
     "misrepresents or falsifies essential information to receive payment may be prosecuted."),
    ("NOTICE TO PATIENT ABOUT THE COLLECTION AND USE OF MEDICARE, CHAMPUS, FECA, AND BLACK "
     "LUNG INFORMATION (PRIVACY ACT STATEMENT)", "The programs are allowed by law to ask for the "
     "information on this form, to decide whether the services are covered and to pay the "
     "claim. The information may be shared with other agencies, insurers, contractors and "
     "health plans to check eligibility, coordinate benefits, prevent fraud and for research "
     "and statistics, as the routine uses published by each program allow. Giving the "
     "information is voluntary, but without it the claim may be delayed or not paid."),
    ("MEDICAID PAYMENTS (PROVIDER CERTIFICATION)", "The provider agrees to keep the records "
     "needed to show the services given to Medicaid patients and to supply them to the state "
     "agency on request; to accept the program's payment as payment in full except for any "
     "share the state allows; and confirms that the services were needed and given as shown."),
    ("SIGNATURE OF PHYSICIAN (OR SUPPLIER)", "The signature certifies that the services were "
     "medically indicated and necessary for the health of the patient and were personally "
     "furnished by the provider or under the provider's supervision, and that payment is "
     "asked only as the program permits."),
    ("NOTICE:", "This claim and any payment on it may be checked against federal and state "
     "records; false claims, statements or documents, and hiding material facts, may be "
     "prosecuted under federal and state law."),
    (None, "According to the Paperwork Reduction Act of 1995, no one is required to answer a "
     "collection of information unless it shows a valid OMB control number. The valid number "
     "for this collection is 0938-1197. The time needed to complete it is estimated at about "
     "ten minutes per response, including reading the instructions, gathering the data and "
     "filling in and reviewing the form. Comments on the time estimate or suggestions to "
     "improve the form may be sent to the program's reports clearance office. Do not send "
     "completed claims to that address."),
]


def wrap(text, width_units, size, em=0.5):
    """Greedy line wrap by an average Arial character width."""
    avg = em * size
    words, lines, cur = text.split(), [], ""
    for w in words:
        nxt = (cur + " " + w).strip()
        if len(nxt) * avg > width_units and cur:
            lines.append(cur)
            cur = w
        else:
            cur = nxt
    if cur:
        lines.append(cur)
    return lines


def back(ink, heading):
    s = Svg(770, 980, ink, None)
    col_w, gap, x0 = 352, 34, 16
    size, lead, hsize = 8.6, 11.2, 8.8
    s.rect(2, 2, 766, 976, sw=1.0)
    blocks = []
    for head, body in BACK_SECTIONS:
        lines = []
        if head:
            lines += [(l, True) for l in wrap(head, col_w, hsize, 0.66)]
        if body:
            lines += [(l, False) for l in wrap(body, col_w, size, 0.52)]
        blocks.append(lines)
    total = sum(len(b) * lead + 10 for b in blocks)
    y, col = 16, 0
    for lines in blocks:
        # Two balanced columns; a section never splits.
        if col == 0 and y + len(lines) * lead / 2 > 16 + total / 2:
            col, y = 1, 16
        x = x0 + col * (col_w + gap)
        for text, bold in lines:
            y += lead
            s.text(x, y, text, size=hsize if bold else size, bold=bold,
                   colour=heading if bold else None)
        y += 10
    s.vl(x0 + col_w + gap / 2, 14, 966, sw=0.5)
    return s


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for g in (GRID_0805, GRID_0212):
        for name, ink, shade in (("red", RED, RED_SHADE), ("black", BLACK, GREY_SHADE)):
            front(g, ink, shade).save(
                os.path.join(here, f"cms1500-{g['edition']}-front-{name}.svg"))
    back(BLACK, RED).save(os.path.join(here, "cms1500-0212-back-colour.svg"))
    back(BLACK, BLACK).save(os.path.join(here, "cms1500-0212-back-black.svg"))


if __name__ == "__main__":
    main()
