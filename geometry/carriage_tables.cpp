// The two carriage models as strip tables: a strip count, then for each
// strip its vertex count and colour, then for each vertex its normal, its
// texture coordinate (textured tables only) and its position. Carriage
// coordinates: x forward, y to the left, z up, the hull floor at z = 0.
//
// Every strip is written once below, as a macro that expands to its floats
// (vertex count, colour, vertices); the six tables are put together from
// those macros, so a strip the two models share cannot drift apart.
#include "geometry/carriage_tables.h"

// Strip colours (red, green, blue).
#define HULL_RED 0.996078f, 0.2f, 0.2f
#define PANEL_RED 0.996078f, 0.247059f, 0.247059f
#define BODY_BLUE 0.247059f, 0.247059f, 0.996078f
#define COCKPIT_BLUE 0.098039f, 0.098039f, 0.8f
#define SEAT_RED 0.8f, 0.098039f, 0.098039f

// Strips without texture coordinates: normal, then position, per vertex.

// bottom (hull red)
#define STRIP_BOTTOM \
    4.0f, HULL_RED, \
    0.0f, 0.0f, -1.0f, -0.03f, -0.03f, 0.0f, \
    0.0f, 0.0f, -1.0f, -0.03f, 0.03f, 0.0f, \
    0.0f, 0.0f, -1.0f, 0.03f, -0.03f, 0.0f, \
    0.0f, 0.0f, -1.0f, 0.03f, 0.03f, 0.0f

// lower side -y (hull red)
#define STRIP_LOWER_SIDE_NEG_Y \
    4.0f, HULL_RED, \
    0.0f, -0.894427f, -0.447214f, -0.03f, -0.035f, 0.01f, \
    0.0f, -0.894427f, -0.447214f, -0.03f, -0.03f, 0.0f, \
    0.0f, -0.894427f, -0.447214f, 0.03f, -0.035f, 0.01f, \
    0.0f, -0.894427f, -0.447214f, 0.03f, -0.03f, 0.0f

// lower side +y (hull red)
#define STRIP_LOWER_SIDE_POS_Y \
    4.0f, HULL_RED, \
    0.0f, 0.894427f, -0.447214f, -0.03f, 0.03f, 0.0f, \
    0.0f, 0.894427f, -0.447214f, -0.03f, 0.035f, 0.01f, \
    0.0f, 0.894427f, -0.447214f, 0.03f, 0.03f, 0.0f, \
    0.0f, 0.894427f, -0.447214f, 0.03f, 0.035f, 0.01f

// lower nose (hull red)
#define STRIP_LOWER_NOSE \
    22.0f, HULL_RED, \
    0.140254f, -0.885599f, -0.442767f, 0.03f, -0.035f, 0.010001f, \
    0.140254f, -0.885599f, -0.442767f, 0.03f, -0.03f, 0.0f, \
    0.252318f, -0.804712f, -0.537377f, 0.040816f, -0.033287f, 0.010001f, \
    0.357305f, -0.70125f, -0.616913f, 0.03f, -0.03f, 0.0f, \
    0.396306f, -0.570807f, -0.719111f, 0.050573f, -0.028316f, 0.010001f, \
    0.423822f, -0.423822f, -0.800469f, 0.03f, -0.03f, 0.0f, \
    0.40711f, -0.312212f, -0.858362f, 0.058316f, -0.020573f, 0.010001f, \
    0.383849f, -0.19558f, -0.902446f, 0.03f, -0.03f, 0.0f, \
    0.349926f, -0.123055f, -0.92866f, 0.063287f, -0.010816f, 0.010001f, \
    0.31352f, -0.049657f, -0.948282f, 0.03f, -0.03f, 0.0f, \
    0.279115f, -0.00553f, -0.960242f, 0.065f, 0.0f, 0.010001f, \
    0.265883f, 0.019316f, -0.963812f, 0.03f, -0.03f, 0.0f, \
    0.306884f, 0.078515f, -0.948503f, 0.063287f, 0.010816f, 0.010001f, \
    0.337934f, 0.098414f, -0.93601f, 0.03f, 0.03f, 0.0f, \
    0.407111f, 0.312213f, -0.858361f, 0.058316f, 0.020573f, 0.010001f, \
    0.423823f, 0.423823f, -0.800467f, 0.03f, 0.03f, 0.0f, \
    0.396308f, 0.57081f, -0.719108f, 0.050573f, 0.028316f, 0.010001f, \
    0.357306f, 0.701254f, -0.616908f, 0.03f, 0.03f, 0.0f, \
    0.252323f, 0.804712f, -0.537374f, 0.040816f, 0.033287f, 0.010001f, \
    0.140262f, 0.885598f, -0.442767f, 0.03f, 0.03f, 0.0f, \
    0.140262f, 0.885598f, -0.442767f, 0.03f, 0.035f, 0.010001f, \
    0.0f, 0.0f, 0.0f, 0.03f, 0.03f, 0.0f

// rear lower panel (panel red)
#define STRIP_REAR_LOWER_PANEL \
    4.0f, PANEL_RED, \
    -1.0f, 0.0f, 0.0f, -0.03f, 0.035f, 0.01f, \
    -1.0f, 0.0f, 0.0f, -0.03f, 0.03f, 0.0f, \
    -1.0f, 0.0f, 0.0f, -0.03f, -0.035f, 0.01f, \
    -1.0f, 0.0f, 0.0f, -0.03f, -0.03f, 0.0f

// upper side +y (body blue)
#define STRIP_UPPER_SIDE_POS_Y \
    4.0f, BODY_BLUE, \
    0.0f, 0.970142f, 0.242536f, -0.03f, 0.035f, 0.01f, \
    0.0f, 0.970142f, 0.242536f, -0.03f, 0.03f, 0.03f, \
    0.0f, 0.970142f, 0.242536f, 0.03f, 0.035f, 0.01f, \
    0.0f, 0.970142f, 0.242536f, 0.03f, 0.03f, 0.03f

// upper side -y (body blue)
#define STRIP_UPPER_SIDE_NEG_Y \
    4.0f, BODY_BLUE, \
    0.0f, -0.970142f, 0.242536f, -0.03f, -0.03f, 0.03f, \
    0.0f, -0.970142f, 0.242536f, -0.03f, -0.035f, 0.01f, \
    0.0f, -0.970142f, 0.242536f, 0.03f, -0.03f, 0.03f, \
    0.0f, -0.970142f, 0.242536f, 0.03f, -0.035f, 0.01f

// rear upper panel (body blue)
#define STRIP_REAR_UPPER_PANEL \
    4.0f, BODY_BLUE, \
    -1.0f, 0.0f, 0.0f, -0.03f, 0.03f, 0.03f, \
    -1.0f, 0.0f, 0.0f, -0.03f, 0.035f, 0.01f, \
    -1.0f, 0.0f, 0.0f, -0.03f, -0.03f, 0.03f, \
    -1.0f, 0.0f, 0.0f, -0.03f, -0.035f, 0.01f

// upper nose (body blue)
#define STRIP_UPPER_NOSE \
    22.0f, BODY_BLUE, \
    0.0f, 0.0f, 0.0f, 0.03f, -0.03f, 0.03f, \
    0.151858f, -0.958889f, 0.239731f, 0.03f, -0.035f, 0.010001f, \
    0.151858f, -0.958889f, 0.239731f, 0.03f, -0.03f, 0.03f, \
    0.291143f, -0.906283f, 0.306411f, 0.040816f, -0.033287f, 0.010001f, \
    0.42268f, -0.829556f, 0.364936f, 0.03f, -0.03f, 0.03f, \
    0.51324f, -0.719851f, 0.467332f, 0.050573f, -0.028316f, 0.010001f, \
    0.588032f, -0.588032f, 0.555371f, 0.03f, -0.03f, 0.03f, \
    0.609643f, -0.456754f, 0.647851f, 0.058316f, -0.020573f, 0.010001f, \
    0.615249f, -0.313484f, 0.723323f, 0.03f, -0.03f, 0.03f, \
    0.587292f, -0.201956f, 0.783774f, 0.063287f, -0.010816f, 0.010001f, \
    0.523546f, -0.043574f, 0.850882f, 0.03f, -0.03f, 0.03f, \
    0.533256f, 0.0f, 0.845954f, 0.065f, 0.0f, 0.010001f, \
    0.523546f, 0.043575f, 0.850882f, 0.03f, 0.03f, 0.03f, \
    0.587292f, 0.201957f, 0.783774f, 0.063287f, 0.010816f, 0.010001f, \
    0.61525f, 0.313485f, 0.723322f, 0.03f, 0.03f, 0.03f, \
    0.609644f, 0.456755f, 0.64785f, 0.058316f, 0.020573f, 0.010001f, \
    0.588033f, 0.588033f, 0.555368f, 0.03f, 0.03f, 0.03f, \
    0.51324f, 0.719853f, 0.467329f, 0.050573f, 0.028316f, 0.010001f, \
    0.42268f, 0.829557f, 0.364933f, 0.03f, 0.03f, 0.03f, \
    0.291149f, 0.906281f, 0.30641f, 0.040816f, 0.033287f, 0.010001f, \
    0.151869f, 0.958887f, 0.239732f, 0.03f, 0.03f, 0.03f, \
    0.151869f, 0.958887f, 0.239732f, 0.03f, 0.035f, 0.010001f

// rim +y (body blue)
#define STRIP_RIM_POS_Y \
    4.0f, BODY_BLUE, \
    0.0f, 0.0f, 1.0f, -0.03f, 0.03f, 0.03f, \
    0.0f, 0.0f, 1.0f, -0.025f, 0.025f, 0.03f, \
    0.0f, 0.0f, 1.0f, 0.03f, 0.03f, 0.03f, \
    0.0f, 0.0f, 1.0f, 0.025f, 0.025f, 0.03f

// rim +x (body blue)
#define STRIP_RIM_POS_X \
    4.0f, BODY_BLUE, \
    0.0f, 0.0f, 1.0f, 0.03f, 0.03f, 0.03f, \
    0.0f, 0.0f, 1.0f, 0.025f, 0.025f, 0.03f, \
    0.0f, 0.0f, 1.0f, 0.03f, -0.03f, 0.03f, \
    0.0f, 0.0f, 1.0f, 0.025f, -0.025f, 0.03f

// rim -y (body blue)
#define STRIP_RIM_NEG_Y \
    4.0f, BODY_BLUE, \
    0.0f, 0.0f, 1.0f, 0.03f, -0.03f, 0.03f, \
    0.0f, 0.0f, 1.0f, 0.025f, -0.025f, 0.03f, \
    0.0f, 0.0f, 1.0f, -0.03f, -0.03f, 0.03f, \
    0.0f, 0.0f, 1.0f, -0.025f, -0.025f, 0.03f

// rim -x (body blue)
#define STRIP_RIM_NEG_X \
    4.0f, BODY_BLUE, \
    0.0f, 0.0f, 1.0f, -0.03f, -0.03f, 0.03f, \
    0.0f, 0.0f, 1.0f, -0.025f, -0.025f, 0.03f, \
    0.0f, 0.0f, 1.0f, -0.03f, 0.03f, 0.03f, \
    0.0f, 0.0f, 1.0f, -0.025f, 0.025f, 0.03f

// cockpit wall +y (cockpit blue)
#define STRIP_COCKPIT_WALL_POS_Y \
    4.0f, COCKPIT_BLUE, \
    0.0f, -1.0f, 0.0f, -0.025f, 0.025f, 0.03f, \
    0.0f, -1.0f, 0.0f, -0.025f, 0.025f, 0.01f, \
    0.0f, -1.0f, 0.0f, 0.025f, 0.025f, 0.03f, \
    0.0f, -1.0f, 0.0f, 0.025f, 0.025f, 0.01f

// cockpit wall +x (cockpit blue)
#define STRIP_COCKPIT_WALL_POS_X \
    4.0f, COCKPIT_BLUE, \
    -1.0f, 0.0f, 0.0f, 0.025f, 0.025f, 0.03f, \
    -1.0f, 0.0f, 0.0f, 0.025f, 0.025f, 0.01f, \
    -1.0f, 0.0f, 0.0f, 0.025f, -0.025f, 0.03f, \
    -1.0f, 0.0f, 0.0f, 0.025f, -0.025f, 0.01f

// cockpit wall -y (cockpit blue)
#define STRIP_COCKPIT_WALL_NEG_Y \
    4.0f, COCKPIT_BLUE, \
    0.0f, 1.0f, 0.0f, 0.025f, -0.025f, 0.03f, \
    0.0f, 1.0f, 0.0f, 0.025f, -0.025f, 0.01f, \
    0.0f, 1.0f, 0.0f, -0.025f, -0.025f, 0.03f, \
    0.0f, 1.0f, 0.0f, -0.025f, -0.025f, 0.01f

// cockpit floor (cockpit blue)
#define STRIP_COCKPIT_FLOOR \
    4.0f, COCKPIT_BLUE, \
    0.0f, 0.0f, 1.0f, -0.025f, 0.025f, 0.01f, \
    0.0f, 0.0f, 1.0f, -0.025f, -0.025f, 0.01f, \
    0.0f, 0.0f, 1.0f, 0.025f, 0.025f, 0.01f, \
    0.0f, 0.0f, 1.0f, 0.025f, -0.025f, 0.01f

// rear seat top (seat red)
#define STRIP_REAR_SEAT_TOP \
    4.0f, SEAT_RED, \
    0.0f, 0.0f, 1.0f, -0.02f, 0.025f, 0.03f, \
    0.0f, 0.0f, 1.0f, -0.025f, 0.025f, 0.03f, \
    0.0f, 0.0f, 1.0f, -0.02f, -0.025f, 0.03f, \
    0.0f, 0.0f, 1.0f, -0.025f, -0.025f, 0.03f

// rear seat back (seat red)
#define STRIP_REAR_SEAT_BACK \
    4.0f, SEAT_RED, \
    0.998752f, 0.0f, 0.049938f, -0.0195f, 0.025f, 0.02f, \
    0.998752f, 0.0f, 0.049938f, -0.02f, 0.025f, 0.03f, \
    0.998752f, 0.0f, 0.049938f, -0.0195f, -0.025f, 0.02f, \
    0.998752f, 0.0f, 0.049938f, -0.02f, -0.025f, 0.03f

// rear seat pan (seat red)
#define STRIP_REAR_SEAT_PAN \
    4.0f, SEAT_RED, \
    0.0f, 0.0f, 1.0f, -0.01f, 0.025f, 0.02f, \
    0.0f, 0.0f, 1.0f, -0.0195f, 0.025f, 0.02f, \
    0.0f, 0.0f, 1.0f, -0.01f, -0.025f, 0.02f, \
    0.0f, 0.0f, 1.0f, -0.0195f, -0.025f, 0.02f

// rear seat front (seat red)
#define STRIP_REAR_SEAT_FRONT \
    4.0f, SEAT_RED, \
    1.0f, 0.0f, 0.0f, -0.01f, 0.025f, 0.01f, \
    1.0f, 0.0f, 0.0f, -0.01f, 0.025f, 0.02f, \
    1.0f, 0.0f, 0.0f, -0.01f, -0.025f, 0.01f, \
    1.0f, 0.0f, 0.0f, -0.01f, -0.025f, 0.02f

// front seat rear face (seat red)
#define STRIP_FRONT_SEAT_REAR_FACE \
    4.0f, SEAT_RED, \
    -1.0f, 0.0f, 0.0f, 0.0f, 0.025f, 0.03f, \
    -1.0f, 0.0f, 0.0f, 0.0f, 0.025f, 0.01f, \
    -1.0f, 0.0f, 0.0f, 0.0f, -0.025f, 0.03f, \
    -1.0f, 0.0f, 0.0f, 0.0f, -0.025f, 0.01f

// front seat top (seat red)
#define STRIP_FRONT_SEAT_TOP \
    4.0f, SEAT_RED, \
    0.0f, 0.0f, 1.0f, 0.005f, 0.025f, 0.03f, \
    0.0f, 0.0f, 1.0f, 0.0f, 0.025f, 0.03f, \
    0.0f, 0.0f, 1.0f, 0.005f, -0.025f, 0.03f, \
    0.0f, 0.0f, 1.0f, 0.0f, -0.025f, 0.03f

// front seat back (seat red)
#define STRIP_FRONT_SEAT_BACK \
    4.0f, SEAT_RED, \
    0.998752f, 0.0f, 0.049938f, 0.0055f, 0.025f, 0.02f, \
    0.998752f, 0.0f, 0.049938f, 0.005f, 0.025f, 0.03f, \
    0.998752f, 0.0f, 0.049938f, 0.0055f, -0.025f, 0.02f, \
    0.998752f, 0.0f, 0.049938f, 0.005f, -0.025f, 0.03f

// front seat pan (seat red)
#define STRIP_FRONT_SEAT_PAN \
    4.0f, SEAT_RED, \
    0.0f, 0.0f, 1.0f, 0.015f, 0.025f, 0.02f, \
    0.0f, 0.0f, 1.0f, 0.0055f, 0.025f, 0.02f, \
    0.0f, 0.0f, 1.0f, 0.015f, -0.025f, 0.02f, \
    0.0f, 0.0f, 1.0f, 0.0055f, -0.025f, 0.02f

// front seat front (seat red)
#define STRIP_FRONT_SEAT_FRONT \
    4.0f, SEAT_RED, \
    1.0f, 0.0f, 0.0f, 0.015f, 0.025f, 0.01f, \
    1.0f, 0.0f, 0.0f, 0.015f, 0.025f, 0.02f, \
    1.0f, 0.0f, 0.0f, 0.015f, -0.025f, 0.01f, \
    1.0f, 0.0f, 0.0f, 0.015f, -0.025f, 0.02f

// front upper panel (body blue)
#define STRIP_FRONT_UPPER_PANEL \
    4.0f, BODY_BLUE, \
    1.0f, 0.0f, 0.0f, 0.03f, 0.035f, 0.01f, \
    1.0f, 0.0f, 0.0f, 0.03f, 0.03f, 0.03f, \
    1.0f, 0.0f, 0.0f, 0.03f, -0.035f, 0.01f, \
    1.0f, 0.0f, 0.0f, 0.03f, -0.03f, 0.03f

// front lower panel (panel red)
#define STRIP_FRONT_LOWER_PANEL \
    4.0f, PANEL_RED, \
    1.0f, 0.0f, 0.0f, 0.03f, 0.03f, 0.0f, \
    1.0f, 0.0f, 0.0f, 0.03f, 0.035f, 0.01f, \
    1.0f, 0.0f, 0.0f, 0.03f, -0.03f, 0.0f, \
    1.0f, 0.0f, 0.0f, 0.03f, -0.035f, 0.01f

// The same three panels with texture coordinates: normal, (s, t), then
// position, per vertex. The picture's first row (t = 0) runs along the top
// edge of each panel.

// upper side +y (body blue, with texture coordinates)
#define STRIP_UPPER_SIDE_POS_Y_TEXTURED \
    4.0f, BODY_BLUE, \
    0.0f, 0.970142f, 0.242536f, 1.0f, 1.0f, -0.03f, 0.035f, 0.01f, \
    0.0f, 0.970142f, 0.242536f, 1.0f, 0.0f, -0.03f, 0.03f, 0.03f, \
    0.0f, 0.970142f, 0.242536f, 0.0f, 1.0f, 0.03f, 0.035f, 0.01f, \
    0.0f, 0.970142f, 0.242536f, 0.0f, 0.0f, 0.03f, 0.03f, 0.03f

// upper side -y (body blue, with texture coordinates)
#define STRIP_UPPER_SIDE_NEG_Y_TEXTURED \
    4.0f, BODY_BLUE, \
    0.0f, -0.970142f, 0.242536f, 0.0f, 0.0f, -0.03f, -0.03f, 0.03f, \
    0.0f, -0.970142f, 0.242536f, 0.0f, 1.0f, -0.03f, -0.035f, 0.01f, \
    0.0f, -0.970142f, 0.242536f, 1.0f, 0.0f, 0.03f, -0.03f, 0.03f, \
    0.0f, -0.970142f, 0.242536f, 1.0f, 1.0f, 0.03f, -0.035f, 0.01f

// rear upper panel (body blue, with texture coordinates)
#define STRIP_REAR_UPPER_PANEL_TEXTURED \
    4.0f, BODY_BLUE, \
    -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.03f, 0.03f, 0.03f, \
    -1.0f, 0.0f, 0.0f, 0.0f, 1.0f, -0.03f, 0.035f, 0.01f, \
    -1.0f, 0.0f, 0.0f, 1.0f, 0.0f, -0.03f, -0.03f, 0.03f, \
    -1.0f, 0.0f, 0.0f, 1.0f, 1.0f, -0.03f, -0.035f, 0.01f

// Strips every carriage has, in drawing order.
#define STRIPS_RIMS STRIP_RIM_POS_Y, STRIP_RIM_POS_X, STRIP_RIM_NEG_Y, STRIP_RIM_NEG_X
#define STRIPS_COCKPIT \
    STRIP_COCKPIT_WALL_POS_Y, STRIP_COCKPIT_WALL_POS_X, STRIP_COCKPIT_WALL_NEG_Y, \
    STRIP_COCKPIT_FLOOR
#define STRIPS_SEATS \
    STRIP_REAR_SEAT_TOP, STRIP_REAR_SEAT_BACK, STRIP_REAR_SEAT_PAN, STRIP_REAR_SEAT_FRONT, \
    STRIP_FRONT_SEAT_REAR_FACE, STRIP_FRONT_SEAT_TOP, STRIP_FRONT_SEAT_BACK, \
    STRIP_FRONT_SEAT_PAN, STRIP_FRONT_SEAT_FRONT

// The panels that carry the picture, with texture coordinates.
#define STRIPS_PICTURE_PANELS \
    STRIP_UPPER_SIDE_POS_Y_TEXTURED, STRIP_UPPER_SIDE_NEG_Y_TEXTURED, \
    STRIP_REAR_UPPER_PANEL_TEXTURED

// Lead carriage, every strip coloured: 26 strips, 140 vertices.
const float rcLeadPlainTable[] = {
    26.0f,
    STRIP_BOTTOM, STRIP_LOWER_SIDE_NEG_Y, STRIP_LOWER_SIDE_POS_Y, STRIP_LOWER_NOSE,
    STRIP_REAR_LOWER_PANEL,
    STRIP_UPPER_SIDE_POS_Y, STRIP_UPPER_SIDE_NEG_Y, STRIP_REAR_UPPER_PANEL,
    STRIP_UPPER_NOSE,
    STRIPS_RIMS, STRIPS_COCKPIT, STRIPS_SEATS,
};
const int rcLeadPlainTableLength =
    static_cast<int>(sizeof(rcLeadPlainTable) / sizeof(rcLeadPlainTable[0]));

// Lead carriage, the strips drawn without the picture: 23 strips, 128 vertices.
const float rcLeadUntexturedTable[] = {
    23.0f,
    STRIP_BOTTOM, STRIP_LOWER_SIDE_NEG_Y, STRIP_LOWER_SIDE_POS_Y, STRIP_LOWER_NOSE,
    STRIP_REAR_LOWER_PANEL,
    STRIP_UPPER_NOSE,
    STRIPS_RIMS, STRIPS_COCKPIT, STRIPS_SEATS,
};
const int rcLeadUntexturedTableLength =
    static_cast<int>(sizeof(rcLeadUntexturedTable) / sizeof(rcLeadUntexturedTable[0]));

// Lead carriage, the three panels that carry the picture: 3 strips, 12 vertices.
const float rcLeadPanelTable[] = {
    3.0f,
    STRIPS_PICTURE_PANELS,
};
const int rcLeadPanelTableLength =
    static_cast<int>(sizeof(rcLeadPanelTable) / sizeof(rcLeadPanelTable[0]));

// Ordinary carriage, every strip coloured: 26 strips, 104 vertices.
const float rcCarriagePlainTable[] = {
    26.0f,
    STRIP_BOTTOM, STRIP_LOWER_SIDE_NEG_Y, STRIP_LOWER_SIDE_POS_Y,
    STRIP_REAR_LOWER_PANEL,
    STRIP_UPPER_SIDE_POS_Y, STRIP_UPPER_SIDE_NEG_Y, STRIP_REAR_UPPER_PANEL,
    STRIPS_RIMS, STRIPS_COCKPIT, STRIPS_SEATS,
    STRIP_FRONT_UPPER_PANEL, STRIP_FRONT_LOWER_PANEL,
};
const int rcCarriagePlainTableLength =
    static_cast<int>(sizeof(rcCarriagePlainTable) / sizeof(rcCarriagePlainTable[0]));

// Ordinary carriage, the strips drawn without the picture: 23 strips, 92 vertices.
const float rcCarriageUntexturedTable[] = {
    23.0f,
    STRIP_BOTTOM, STRIP_LOWER_SIDE_NEG_Y, STRIP_LOWER_SIDE_POS_Y,
    STRIP_REAR_LOWER_PANEL,
    STRIPS_RIMS, STRIPS_COCKPIT, STRIPS_SEATS,
    STRIP_FRONT_UPPER_PANEL, STRIP_FRONT_LOWER_PANEL,
};
const int rcCarriageUntexturedTableLength =
    static_cast<int>(sizeof(rcCarriageUntexturedTable) / sizeof(rcCarriageUntexturedTable[0]));

// Ordinary carriage, the three panels that carry the picture: 3 strips, 12 vertices.
const float rcCarriagePanelTable[] = {
    3.0f,
    STRIPS_PICTURE_PANELS,
};
const int rcCarriagePanelTableLength =
    static_cast<int>(sizeof(rcCarriagePanelTable) / sizeof(rcCarriagePanelTable[0]));

CarriageTables rcCarriageTables(CarriageModel model) {
    if (model == RC_LEAD_CARRIAGE) {
        return CarriageTables{rcLeadPlainTable, rcLeadUntexturedTable, rcLeadPanelTable,
                              "Kelvards.raw", 256, 256};
    }
    return CarriageTables{rcCarriagePlainTable, rcCarriageUntexturedTable, rcCarriagePanelTable,
                          "ogl256x128.raw", 256, 128};
}

int rcStripTableCounts(const float* table, int withTextureCoordinates, int* strips, int* vertices) {
    *strips = 0;
    *vertices = 0;
    return rcWalkStripTable(table, withTextureCoordinates, [&](const TableStrip& strip) {
        ++*strips;
        *vertices += strip.vertexCount;
    });
}
