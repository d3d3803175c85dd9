#pragma once
// The meshing pair as drawn: both gears' tooth outlines as cut by the basic rack, placed in mesh,
// and the construction of the mesh (circles, line of action, base pitch marks). Plain C++.
//
// World frame, millimetres: O1 at the origin, O2 on the +y axis at aw, the pitch point P between
// them. Gear 1 drives counter-clockwise: its left flank (seen from O1) touches gear 2 at P, and
// the line of action runs from N1 (right of P, on base circle 1) up to N2 (left of P).

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "MeshCalc.h"

struct TPoint {
    double x = 0.0;
    double y = 0.0;
};

// A geometry that cannot be drawn. what() is a Russian message in UTF-8 for the user.
class TDrawingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No gear with more teeth is drawn: beyond it a drawing takes too long to be of use.
inline constexpr int MaxDrawnTeeth = 2000;
// Nor a pair whose outlines need more vertices at the drawing's scale (some 80 MB of points).
inline constexpr std::size_t MaxDrawnVertices = 5'000'000;
// Nor one whose file, in any format, would be larger (the largest pair's DXF model is some 13 MB).
inline constexpr std::size_t MaxDrawingFileBytes = std::size_t(64) << 20;
// Throws TDrawingError when a drawing's file of `bytes` is larger than MaxDrawingFileBytes.
void CheckDrawingFileBytes(std::size_t bytes);

// One circle of the construction, with the record field it shows ("rd1", "ro2", ...).
struct TCircle {
    TPoint centre;
    double r = 0.0;
    std::string name;
};

// Which piece of the profile a vertex belongs to.
enum class TPiece : unsigned char { Root, Fillet, Involute, Tip };

// One gear's outline. The tooth is built once in the gear's own frame (tooth centred on +y,
// from the middle of the space on its left to the middle of the space on its right) and turned
// into place for every tooth.
struct TGearOutline {
    int z = 0;
    TPoint centre;
    // World angle (counter-clockwise from +x) of tooth 0's centre line.
    double toothAngle = 0.0;
    // One tooth in the gear's frame; the first and last points lie on the root circle at -+pi/z
    // from the tooth's centre line, and every vertex closes one piece and opens the next.
    std::vector<TPoint> tooth;
    std::vector<TPiece> pieces; // pieces[i]: the piece of the span from tooth[i] to tooth[i+1]
    double formRadius = 0.0; // where the involute begins (the fillet below it)
    double rb = 0.0, rd = 0.0, rn = 0.0, rv = 0.0, rg = 0.0;
    // The rest of the record that cut the tooth, so that it can be cut again at another tolerance.
    int index = 0; // 1 or 2
    double m = 0.0, sd = 0.0, sg = 0.0;
    const TToothSystem* rack = nullptr; // the basic rack that cut it

    // The world outline of teeth first..last. Tooth 0 is the one whose flank touches at P; tooth k
    // is turned clockwise by 2*pi*k/z about the gear's centre, so k grows to the right of P on
    // gear 1 and to the left on gear 2. Neighbouring teeth share their end point, it is not
    // repeated. All teeth (last - first + 1 == z) give a closed ring without the repeated first
    // point.
    std::vector<TPoint> Outline(int first, int last) const;
    std::vector<TPoint> AllTeeth() const { return Outline(0, z - 1); }
};

struct TMeshDrawing {
    double m = 0.0;
    double aw = 0.0;
    double alphaW = 0.0; // working pressure angle from the base circles and aw
    double backlash = 0.0; // circumferential, on the working pitch circles (negative: overlap)
    double basePitch = 0.0; // pi m cos(alpha)
    double chordTolerance = 0.0; // model mm: 0.01 mm on paper at koef, or the model's
    double koef = 0.0;
    TPoint o1, o2, p, n1, n2;
    TPoint a, b; // the active part of the line of action, from the tip circle of gear 2 to that of gear 1
    std::vector<TPoint> pitchMarks; // from a towards b, basePitch apart
    TGearOutline gear1, gear2;
    std::vector<TCircle> circles1, circles2; // rd ro rn rv rg
};

// The chord error of the DXF model, which is drawn at 1:1 whatever the sheet's koef: a ten
// thousandth of the module. The model's outlines then have the same vertices for every module
// and koef (a tooth's shape depends only on z and the shift), so a model's size is bounded by
// its tooth numbers alone; and 1e-4 m (0.8 um at m = 8) is well below the profile tolerance of
// the finest gear accuracy grades at any module.
inline constexpr double ModelChordShare = 1e-4; // of m
inline double ModelChordTolerance(double m) { return ModelChordShare * m; }

// Builds the drawing of the record's pair at the scale koef (points chosen for a chord error of at
// most 0.01 mm on paper), its outlines cut by the basic rack of the pair's tooth system. Throws
// TDrawingError for a geometry that cannot be drawn.
TMeshDrawing BuildMeshDrawing(const TMeshCalc& calc, double koef, const TPairDescription& pair = SpurPair());
// The same with chords within chordTolerance model millimetres of the curves, for the model.
TMeshDrawing BuildMeshDrawing(
    const TMeshCalc& calc, double koef, double chordTolerance, const TPairDescription& pair = SpurPair());

// The gear's outline cut again with chords within tol model millimetres, in the same place.
TGearOutline Recut(const TGearOutline& g, double tol);

// The involute half-angle of a tooth at radius r: the angle from the tooth's centre line to its
// flank, for a tooth of thickness s on the circle of radius rs and base radius rb.
double InvoluteHalfAngle(double s, double rs, double rb, double r);
