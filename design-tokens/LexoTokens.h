/*
 * Holds compile-time constants only, with two static asserts that pin the lengths of its arrays.
 * Nothing here parses the strings, so a reader has to pick the parser that suits each notation.
 * Equal values are mostly repeated as literals rather than shared: #6E854A stands in colorPrimary
 * and several times in componentColors, and changing one leaves the others as they were. Type rows
 * and componentColors are read by position, so the order of their values matters as much as the
 * values.
 */
#pragma once

#include <iterator>
#include <string_view>

namespace lexo {

// The raw design values, in the notation they are authored in: colours as hex strings, easing curves
// as CSS cubic-bezier strings, shadows as CSS box-shadow strings, weights as "100"…"900", glass
// variants as "regular" or "clear". Sizes, radii and spacing are in points (one logical pixel).
// Some groups are carried as data only; nothing on the desktop reads them.
struct LexoTokens {
    // No object is ever needed, as every value is static. The constexpr members are implicitly
    // inline, so many sources can include this header without duplicate definitions. Text is a
    // view that owns nothing; it stays valid because string literals live as long as the program.
    LexoTokens() = delete;
    using Text = std::u16string_view;

    // Palette.
    static constexpr Text colorPrimary = u"#6E854A";
    static constexpr Text colorOnPrimary = u"#FFFFFF";
    static constexpr Text colorPrimaryContainer = u"#B5C998";
    static constexpr Text colorOnPrimaryContainer = u"#1F2A18";
    static constexpr Text colorSecondary = u"#6E5942";
    static constexpr Text colorOnSecondary = u"#FFFFFF";
    static constexpr Text colorSecondaryContainer = u"#B59478";
    static constexpr Text colorOnSecondaryContainer = u"#1A1208";
    static constexpr Text colorTertiary = u"#4E7A98";
    static constexpr Text colorOnTertiary = u"#FFFFFF";
    static constexpr Text colorTertiaryContainer = u"#DCE6EF";
    static constexpr Text colorOnTertiaryContainer = u"#182636";
    static constexpr Text colorError = u"#BA1A1A";
    static constexpr Text colorOnError = u"#FFFFFF";
    static constexpr Text colorErrorContainer = u"#FFDAD6";
    static constexpr Text colorOnErrorContainer = u"#93000A";
    static constexpr Text colorBackground = u"#FCFAF4";
    static constexpr Text colorOnBackground = u"#3D3428";
    static constexpr Text colorSurface = u"#FCFAF4";
    static constexpr Text colorOnSurface = u"#3D3428";
    static constexpr Text colorSurfaceVariant = u"#ECE7DA";
    static constexpr Text colorOnSurfaceVariant = u"#635A4A";
    static constexpr Text colorOutline = u"#847A6A";
    static constexpr Text colorOutlineVariant = u"#D2CCBE";
    static constexpr Text colorSurfaceContainerLowest = u"#FFFEFA";
    static constexpr Text colorSurfaceContainerLow = u"#FAF6EE";
    static constexpr Text colorSurfaceContainer = u"#F4EFE3";
    static constexpr Text colorSurfaceContainerHigh = u"#EDE7DA";
    static constexpr Text colorSurfaceContainerHighest = u"#E5DFD2";
    static constexpr Text colorInverseSurface = u"#2A2520";
    static constexpr Text colorInverseOnSurface = u"#FCFAF4";
    static constexpr Text colorInversePrimary = u"#B5C998";
    // Written as rgba(), unlike the palette's other entries. HexColor::fromHex would stop at the
    // "r", find no digit and return transparent black, so this value needs a reader for the CSS
    // form. Its last number is an opacity from 0 to 1, not a byte.
    static constexpr Text colorScrim = u"rgba(15,15,20,0.72)";
    static constexpr Text colorShadow = u"#000000";

    // Radius.
    static constexpr double radiusNone = 0;
    static constexpr double radiusXs = 4;
    static constexpr double radiusSm = 8;
    static constexpr double radiusMd = 12;
    static constexpr double radiusLg = 16;
    static constexpr double radiusXl = 20;
    // Far more than half the side of an ordinary control, so it gives round ends only where the
    // drawing code limits a radius to half the shorter side.
    static constexpr double radiusFull = 9999;

    // Spacing.
    static constexpr double spacingNone = 0;
    // A suffix does not mean the same size here as among the radii: Xs is 8 here and 4 there, Sm
    // is 12 here and 8 there. The two groups are not interchangeable.
    static constexpr double spacingXxs = 4;
    static constexpr double spacingXs = 8;
    static constexpr double spacingSm = 12;
    static constexpr double spacingMd = 16;
    static constexpr double spacingLg = 20;
    static constexpr double spacingXl = 24;
    static constexpr double spacingXxl = 32;
    static constexpr double spacingXxxl = 48;

    // Durations (milliseconds).
    static constexpr double durationFastest = 50;
    // Despite its name this is the second step, twice as long as durationFastest.
    static constexpr double durationInstant = 100;
    static constexpr double durationQuick = 150;
    static constexpr double durationStandard = 200;
    static constexpr double durationEnter = 250;
    static constexpr double durationSlow = 300;

    // Easing curves.
    static constexpr Text easingStandard = u"cubic-bezier(0.2, 0, 0, 1)";
    // The four numbers are the x and y of the two control points between (0,0) and (1,1). Here the
    // first point lies on the start and the second is level with the end, so the motion slows down
    // to rest. In the accelerating curve the second point lies on the end, so the motion starts
    // gently and does not slow down.
    static constexpr Text easingDecelerate = u"cubic-bezier(0, 0, 0, 1)";
    static constexpr Text easingAccelerate = u"cubic-bezier(0.3, 0, 1, 1)";

    // Animation durations (milliseconds), then two plain numbers.
    static constexpr double animationSlow = 300;
    static constexpr double animationSlower = 500;
    static constexpr double animationPulse = 650;
    static constexpr double animationShimmer = 1100;
    static constexpr double animationBreath = 900;
    static constexpr double animationAmbient = 1200;
    // From here on the values are factors without a unit, so they must not be passed as
    // milliseconds.
    static constexpr double animationScaleFrom = 0.6;
    static constexpr double animationScaleTo = 1.0;

    // Font families.
    static constexpr Text fontFamilyRounded = u"Nunito";
    // This font ships with Apple's systems; elsewhere the text falls to whatever font the platform
    // substitutes.
    static constexpr Text fontFamilyChinese = u"PingFang SC";
    static constexpr Text fontFamilyMono = u"JetBrains Mono";
    // A CSS list of several names, while the three above hold one family each. It has to be split
    // at the commas before a font lookup that takes single names.
    static constexpr Text fontFamilyFallback = u"system-ui, -apple-system, sans-serif";

    // A type scale row: size and line height in points, weight string, tracking in points.
    struct TypeRow {
        // Rows are filled by position, and size and lineHeight are both doubles, so swapping them
        // would still compile.
        double size;
        // An absolute height, not a multiple of the size: typeBody has 22 for a size of 15, a
        // factor of about 1.47.
        double lineHeight;
        // Text rather than a number, so it must be converted before use as a numeric font weight.
        Text weight;
        // Extra space between letters; a negative value draws them closer together, as in the
        // large sizes.
        double tracking;
    };

    // First type scale (carried as data only).
    static constexpr TypeRow typeDisplayLarge { 40, 47, u"700", -0.7 };
    static constexpr TypeRow typeDisplay { 32, 38, u"600", -0.4 };
    static constexpr TypeRow typeTitle1 { 24, 30, u"600", -0.3 };
    static constexpr TypeRow typeTitle2 { 20, 26, u"600", -0.2 };
    static constexpr TypeRow typeTitleEmphasis { 22, 28, u"700", -0.2 };
    static constexpr TypeRow typeHeadline { 17, 24, u"600", -0.1 };
    static constexpr TypeRow typeBody { 15, 22, u"400", 0 };
    static constexpr TypeRow typeBodyStrong { 15, 22, u"600", 0 };
    static constexpr TypeRow typeLabel { 13, 18, u"500", 0 };
    static constexpr TypeRow typeCaption { 12, 16, u"400", 0 };
    static constexpr TypeRow typeOverline { 11, 14, u"600", 0.8 };

    // Shadows, from none to the deepest.
    static constexpr Text shadowNone = u"none";
    // The negative y offset puts this one above its box, and with no blur it is a sharp line one
    // pixel high. The colour 61,52,40 is #3D3428 in decimal, the same as colorOnSurface.
    static constexpr Text shadowHairline = u"0 -1px 0 rgba(61,52,40,0.08)";
    // Two shadows in one string, separated by a comma. Commas also stand inside rgba(), so
    // splitting at every comma would break the colours apart; only those outside the parentheses
    // separate layers.
    static constexpr Text shadowSm = u"0 1px 3px rgba(61,52,40,0.10), 0 1px 2px rgba(61,52,40,0.06)";
    static constexpr Text shadowMd = u"0 4px 12px rgba(61,52,40,0.12)";
    static constexpr Text shadowLg = u"0 8px 20px rgba(61,52,40,0.16)";
    static constexpr Text shadowXl = u"0 16px 32px rgba(61,52,40,0.18)";

    // State numbers: opacities and two line widths.
    static constexpr double stateSelectedOpacity = 0.16;
    // This and the next value are widths in points, while their neighbours are opacities from 0 to
    // 1.
    static constexpr double stateFocusBorderWidth = 1.5;
    static constexpr double stateBorderWidth = 1.0;
    static constexpr double stateFaintOpacity = 0.04;
    static constexpr double stateEmphasisOpacity = 0.28;
    static constexpr double stateDisabledFillOpacity = 0.12;
    static constexpr double stateDisabledOpacity = 0.38;
    static constexpr double stateMutedOpacity = 0.7;
    static constexpr double stateHoverOpacity = 0.08;

    // Status colours: colour, on colour, container, on container.
    static constexpr Text colorSuccess = u"#6BA042";
    static constexpr Text colorOnSuccess = u"#FFFFFF";
    static constexpr Text colorSuccessContainer = u"#DCEFD0";
    static constexpr Text colorOnSuccessContainer = u"#1F3214";
    static constexpr Text colorInfo = u"#4E7A98";
    static constexpr Text colorOnInfo = u"#FFFFFF";
    static constexpr Text colorInfoContainer = u"#E1ECF3";
    // The same blue as colorInfo, just as colorOnWarningContainer repeats colorWarning; the
    // success group has a separate dark colour here instead.
    static constexpr Text colorOnInfoContainer = u"#4E7A98";
    static constexpr Text colorWarning = u"#B98630";
    static constexpr Text colorOnWarning = u"#FFFFFF";
    static constexpr Text colorWarningContainer = u"#F3EAD5";
    static constexpr Text colorOnWarningContainer = u"#B98630";

    // Accent and text colours.
    static constexpr Text colorAccentContainer = u"#DBE5CD";
    static constexpr Text colorOnAccentContainer = u"#1F2A18";
    static constexpr Text colorAccentDark = u"#4A5C31";
    static constexpr Text colorBodyText = u"#4F4534";
    static constexpr Text colorMutedText = u"#847A6A";

    // Component colours, in their fixed order (1-based positions in the comments where they are read).
    static constexpr Text componentColors[] = { u"#6E854A", u"#FFFFFF", u"#6E854A", u"#B59478", u"#1A1208", u"#847A6A",
        u"#FCFAF4", u"#6E854A", u"#847A6A", u"#BA1A1A", u"#FFFFFF", u"#FCFAF4", u"#D2CCBE", u"#F4EFE3", u"#FFFEFA",
        u"0 4px 12px rgba(61,52,40,0.12)", u"#FAF6EE", u"0 16px 32px rgba(61,52,40,0.18)", u"rgba(15,15,20,0.72)",
        u"#F4EFE3", u"#635A4A", u"#DBE5CD", u"#1F2A18", u"#F3EAD5", u"#B98630",
        u"#FFFEFA", // 26 field background
        u"#3D3428", // 27 field text
        u"#847A6A",
        u"#D2CCBE", // 29 field resting border
        u"#6E854A", // 30 field focused border
        u"#3D3428", u"#4F4534", u"#635A4A", u"#847A6A", u"#6E854A", u"#FCFAF4", u"#BA1A1A", u"#DCEFD0", u"#1F3214",
        u"#6BA042", u"#FFDAD6", u"#93000A", u"#BA1A1A", u"#F3EAD5", u"#B98630", u"#B98630", u"#E1ECF3", u"#4E7A98",
        u"#4E7A98", u"#FAF6EE", u"#3D3428", u"#DBE5CD", u"#1F2A18",
        u"#D2CCBE", // 54 component outline
        u"#FAF6EE", u"#3D3428", u"#635A4A" };
    // Indexes count from 0 and the positions in the comments from 1, so position 26 is [25]. These
    // names follow the place, not the value: an entry inserted earlier in the array would make all
    // five point at the wrong colour. Positions 16 and 18 hold shadows and 19 an rgba() colour, so
    // not every entry can be read as hex.
    static constexpr Text componentFieldBackground = componentColors[25];
    static constexpr Text componentFieldText = componentColors[26];
    static constexpr Text componentFieldBorder = componentColors[28];
    static constexpr Text componentFieldFocusedBorder = componentColors[29];
    static constexpr Text componentOutline = componentColors[53];

    // Component text style (carried as data only).
    static constexpr TypeRow typeComponent { 11, 14, u"600", 0 };

    // Haptic names (the desktop plays none).
    static constexpr Text haptics[] = { u"UISelectionFeedbackGenerator", u"UIImpactFeedbackGenerator(.medium)",
        u"UIImpactFeedbackGenerator(.light)", u"UIImpactFeedbackGenerator(.medium)",
        u"UINotificationFeedbackGenerator(.success)", u"UINotificationFeedbackGenerator(.warning)",
        u"UINotificationFeedbackGenerator(.error)" };

    // Second type scale: the one the desktop reads.
    static constexpr TypeRow textDisplay { 32, 38, u"600", -0.4 };
    static constexpr TypeRow textTitle1 { 24, 30, u"600", -0.3 };
    static constexpr TypeRow textTitle2 { 20, 26, u"600", -0.2 };
    static constexpr TypeRow textTitleEmphasis { 22, 28, u"700", -0.2 };
    static constexpr TypeRow textHeadline { 17, 24, u"600", -0.1 };
    // Smaller than its namesake in the first scale, 13 on 18 against 15 on 22; label and caption
    // are reduced too, while the display, title and headline rows match. Taking a row from the
    // wrong scale compiles and only shows on screen.
    static constexpr TypeRow textBody { 13, 18, u"400", 0 };
    static constexpr TypeRow textBodyStrong { 13, 18, u"600", 0 };
    static constexpr TypeRow textLabel { 12, 16, u"500", 0 };
    static constexpr TypeRow textCaption { 11, 14, u"400", 0 };
    // Has no tracking, unlike typeOverline with 0.8.
    static constexpr TypeRow textOverline { 11, 14, u"600", 0 };
    static constexpr TypeRow textDisplayLight { 30, 36, u"400", 0 };

    // Glass variants per role (floating, dock, control, keycap, island), then a plain number.
    static constexpr Text glassFloating = u"regular";
    // Each role has its own constant though all five are equal now, so one can change alone.
    static constexpr Text glassDock = u"regular";
    static constexpr Text glassControl = u"regular";
    static constexpr Text glassKeycap = u"regular";
    static constexpr Text glassIsland = u"regular";
    static constexpr double glassCornerRadius = 8;
};

// Stops the build when an entry is added or lost, which would shift the positions after it. It
// does not notice two entries that changed places.
static_assert(std::size(LexoTokens::componentColors) == 57);
// Entries 2 and 4 are equal on purpose of position: dropping the repeat would move the later ones
// and fail here.
static_assert(std::size(LexoTokens::haptics) == 7);

} // namespace lexo
