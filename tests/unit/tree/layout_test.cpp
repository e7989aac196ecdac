// The raw layout of slots and flags: every flag and every slot view is set
// on a fresh node or entity and the records and flags bytes are compared,
// byte for byte, with the placement typed here from the node store's record
// layout.

#include <array>
#include <cstring>
#include <vector>

#include "tree/atree.hpp"
#include "tree_test_support.hpp"

namespace {

namespace UA = Atree::Unchecked_Access;
using Sinfo::Node_Kind;
using Types::Node_Id;
using Types::Union_Id;

// One flag's reader and writer as plain function pointers, so that loops can reach a flag by
// number. In Flag_Accessors the position is the flag number: Flag_Accessors[97] must hold the pair
// for flag 97. A missing or swapped row would check a flag against the place of another one.
struct Flag_Access {
  bool (*Get)(Node_Id);
  void (*Set)(Node_Id, bool);
};
// One slot seen through one typed view. The captureless lambdas below turn into these function
// pointers and convert to and from Union_Id, so views with different result types all share one
// signature and one checking routine, Check_View.
struct Slot_Access {
  // The slot number is stored because most of the view tables are sparse: the sixth row of
  // List_Accessors is slot 10, so the position in the table does not tell the slot.
  int Slot;
  Union_Id (*Get)(Node_Id);
  void (*Set)(Node_Id, Union_Id);
};

// Every flag accessor, by number.
const Flag_Access Flag_Accessors[318] = {
    {&UA::Flag0, &UA::Set_Flag0},
    {&UA::Flag1, &UA::Set_Flag1},
    {&UA::Flag2, &UA::Set_Flag2},
    {&UA::Flag3, &UA::Set_Flag3},
    {&UA::Flag4, &UA::Set_Flag4},
    {&UA::Flag5, &UA::Set_Flag5},
    {&UA::Flag6, &UA::Set_Flag6},
    {&UA::Flag7, &UA::Set_Flag7},
    {&UA::Flag8, &UA::Set_Flag8},
    {&UA::Flag9, &UA::Set_Flag9},
    {&UA::Flag10, &UA::Set_Flag10},
    {&UA::Flag11, &UA::Set_Flag11},
    {&UA::Flag12, &UA::Set_Flag12},
    {&UA::Flag13, &UA::Set_Flag13},
    {&UA::Flag14, &UA::Set_Flag14},
    {&UA::Flag15, &UA::Set_Flag15},
    {&UA::Flag16, &UA::Set_Flag16},
    {&UA::Flag17, &UA::Set_Flag17},
    {&UA::Flag18, &UA::Set_Flag18},
    {&UA::Flag19, &UA::Set_Flag19},
    {&UA::Flag20, &UA::Set_Flag20},
    {&UA::Flag21, &UA::Set_Flag21},
    {&UA::Flag22, &UA::Set_Flag22},
    {&UA::Flag23, &UA::Set_Flag23},
    {&UA::Flag24, &UA::Set_Flag24},
    {&UA::Flag25, &UA::Set_Flag25},
    {&UA::Flag26, &UA::Set_Flag26},
    {&UA::Flag27, &UA::Set_Flag27},
    {&UA::Flag28, &UA::Set_Flag28},
    {&UA::Flag29, &UA::Set_Flag29},
    {&UA::Flag30, &UA::Set_Flag30},
    {&UA::Flag31, &UA::Set_Flag31},
    {&UA::Flag32, &UA::Set_Flag32},
    {&UA::Flag33, &UA::Set_Flag33},
    {&UA::Flag34, &UA::Set_Flag34},
    {&UA::Flag35, &UA::Set_Flag35},
    {&UA::Flag36, &UA::Set_Flag36},
    {&UA::Flag37, &UA::Set_Flag37},
    {&UA::Flag38, &UA::Set_Flag38},
    {&UA::Flag39, &UA::Set_Flag39},
    {&UA::Flag40, &UA::Set_Flag40},
    {&UA::Flag41, &UA::Set_Flag41},
    {&UA::Flag42, &UA::Set_Flag42},
    {&UA::Flag43, &UA::Set_Flag43},
    {&UA::Flag44, &UA::Set_Flag44},
    {&UA::Flag45, &UA::Set_Flag45},
    {&UA::Flag46, &UA::Set_Flag46},
    {&UA::Flag47, &UA::Set_Flag47},
    {&UA::Flag48, &UA::Set_Flag48},
    {&UA::Flag49, &UA::Set_Flag49},
    {&UA::Flag50, &UA::Set_Flag50},
    {&UA::Flag51, &UA::Set_Flag51},
    {&UA::Flag52, &UA::Set_Flag52},
    {&UA::Flag53, &UA::Set_Flag53},
    {&UA::Flag54, &UA::Set_Flag54},
    {&UA::Flag55, &UA::Set_Flag55},
    {&UA::Flag56, &UA::Set_Flag56},
    {&UA::Flag57, &UA::Set_Flag57},
    {&UA::Flag58, &UA::Set_Flag58},
    {&UA::Flag59, &UA::Set_Flag59},
    {&UA::Flag60, &UA::Set_Flag60},
    {&UA::Flag61, &UA::Set_Flag61},
    {&UA::Flag62, &UA::Set_Flag62},
    {&UA::Flag63, &UA::Set_Flag63},
    {&UA::Flag64, &UA::Set_Flag64},
    {&UA::Flag65, &UA::Set_Flag65},
    {&UA::Flag66, &UA::Set_Flag66},
    {&UA::Flag67, &UA::Set_Flag67},
    {&UA::Flag68, &UA::Set_Flag68},
    {&UA::Flag69, &UA::Set_Flag69},
    {&UA::Flag70, &UA::Set_Flag70},
    {&UA::Flag71, &UA::Set_Flag71},
    {&UA::Flag72, &UA::Set_Flag72},
    {&UA::Flag73, &UA::Set_Flag73},
    {&UA::Flag74, &UA::Set_Flag74},
    {&UA::Flag75, &UA::Set_Flag75},
    {&UA::Flag76, &UA::Set_Flag76},
    {&UA::Flag77, &UA::Set_Flag77},
    {&UA::Flag78, &UA::Set_Flag78},
    {&UA::Flag79, &UA::Set_Flag79},
    {&UA::Flag80, &UA::Set_Flag80},
    {&UA::Flag81, &UA::Set_Flag81},
    {&UA::Flag82, &UA::Set_Flag82},
    {&UA::Flag83, &UA::Set_Flag83},
    {&UA::Flag84, &UA::Set_Flag84},
    {&UA::Flag85, &UA::Set_Flag85},
    {&UA::Flag86, &UA::Set_Flag86},
    {&UA::Flag87, &UA::Set_Flag87},
    {&UA::Flag88, &UA::Set_Flag88},
    {&UA::Flag89, &UA::Set_Flag89},
    {&UA::Flag90, &UA::Set_Flag90},
    {&UA::Flag91, &UA::Set_Flag91},
    {&UA::Flag92, &UA::Set_Flag92},
    {&UA::Flag93, &UA::Set_Flag93},
    {&UA::Flag94, &UA::Set_Flag94},
    {&UA::Flag95, &UA::Set_Flag95},
    {&UA::Flag96, &UA::Set_Flag96},
    {&UA::Flag97, &UA::Set_Flag97},
    {&UA::Flag98, &UA::Set_Flag98},
    {&UA::Flag99, &UA::Set_Flag99},
    {&UA::Flag100, &UA::Set_Flag100},
    {&UA::Flag101, &UA::Set_Flag101},
    {&UA::Flag102, &UA::Set_Flag102},
    {&UA::Flag103, &UA::Set_Flag103},
    {&UA::Flag104, &UA::Set_Flag104},
    {&UA::Flag105, &UA::Set_Flag105},
    {&UA::Flag106, &UA::Set_Flag106},
    {&UA::Flag107, &UA::Set_Flag107},
    {&UA::Flag108, &UA::Set_Flag108},
    {&UA::Flag109, &UA::Set_Flag109},
    {&UA::Flag110, &UA::Set_Flag110},
    {&UA::Flag111, &UA::Set_Flag111},
    {&UA::Flag112, &UA::Set_Flag112},
    {&UA::Flag113, &UA::Set_Flag113},
    {&UA::Flag114, &UA::Set_Flag114},
    {&UA::Flag115, &UA::Set_Flag115},
    {&UA::Flag116, &UA::Set_Flag116},
    {&UA::Flag117, &UA::Set_Flag117},
    {&UA::Flag118, &UA::Set_Flag118},
    {&UA::Flag119, &UA::Set_Flag119},
    {&UA::Flag120, &UA::Set_Flag120},
    {&UA::Flag121, &UA::Set_Flag121},
    {&UA::Flag122, &UA::Set_Flag122},
    {&UA::Flag123, &UA::Set_Flag123},
    {&UA::Flag124, &UA::Set_Flag124},
    {&UA::Flag125, &UA::Set_Flag125},
    {&UA::Flag126, &UA::Set_Flag126},
    {&UA::Flag127, &UA::Set_Flag127},
    {&UA::Flag128, &UA::Set_Flag128},
    {&UA::Flag129, &UA::Set_Flag129},
    {&UA::Flag130, &UA::Set_Flag130},
    {&UA::Flag131, &UA::Set_Flag131},
    {&UA::Flag132, &UA::Set_Flag132},
    {&UA::Flag133, &UA::Set_Flag133},
    {&UA::Flag134, &UA::Set_Flag134},
    {&UA::Flag135, &UA::Set_Flag135},
    {&UA::Flag136, &UA::Set_Flag136},
    {&UA::Flag137, &UA::Set_Flag137},
    {&UA::Flag138, &UA::Set_Flag138},
    {&UA::Flag139, &UA::Set_Flag139},
    {&UA::Flag140, &UA::Set_Flag140},
    {&UA::Flag141, &UA::Set_Flag141},
    {&UA::Flag142, &UA::Set_Flag142},
    {&UA::Flag143, &UA::Set_Flag143},
    {&UA::Flag144, &UA::Set_Flag144},
    {&UA::Flag145, &UA::Set_Flag145},
    {&UA::Flag146, &UA::Set_Flag146},
    {&UA::Flag147, &UA::Set_Flag147},
    {&UA::Flag148, &UA::Set_Flag148},
    {&UA::Flag149, &UA::Set_Flag149},
    {&UA::Flag150, &UA::Set_Flag150},
    {&UA::Flag151, &UA::Set_Flag151},
    {&UA::Flag152, &UA::Set_Flag152},
    {&UA::Flag153, &UA::Set_Flag153},
    {&UA::Flag154, &UA::Set_Flag154},
    {&UA::Flag155, &UA::Set_Flag155},
    {&UA::Flag156, &UA::Set_Flag156},
    {&UA::Flag157, &UA::Set_Flag157},
    {&UA::Flag158, &UA::Set_Flag158},
    {&UA::Flag159, &UA::Set_Flag159},
    {&UA::Flag160, &UA::Set_Flag160},
    {&UA::Flag161, &UA::Set_Flag161},
    {&UA::Flag162, &UA::Set_Flag162},
    {&UA::Flag163, &UA::Set_Flag163},
    {&UA::Flag164, &UA::Set_Flag164},
    {&UA::Flag165, &UA::Set_Flag165},
    {&UA::Flag166, &UA::Set_Flag166},
    {&UA::Flag167, &UA::Set_Flag167},
    {&UA::Flag168, &UA::Set_Flag168},
    {&UA::Flag169, &UA::Set_Flag169},
    {&UA::Flag170, &UA::Set_Flag170},
    {&UA::Flag171, &UA::Set_Flag171},
    {&UA::Flag172, &UA::Set_Flag172},
    {&UA::Flag173, &UA::Set_Flag173},
    {&UA::Flag174, &UA::Set_Flag174},
    {&UA::Flag175, &UA::Set_Flag175},
    {&UA::Flag176, &UA::Set_Flag176},
    {&UA::Flag177, &UA::Set_Flag177},
    {&UA::Flag178, &UA::Set_Flag178},
    {&UA::Flag179, &UA::Set_Flag179},
    {&UA::Flag180, &UA::Set_Flag180},
    {&UA::Flag181, &UA::Set_Flag181},
    {&UA::Flag182, &UA::Set_Flag182},
    {&UA::Flag183, &UA::Set_Flag183},
    {&UA::Flag184, &UA::Set_Flag184},
    {&UA::Flag185, &UA::Set_Flag185},
    {&UA::Flag186, &UA::Set_Flag186},
    {&UA::Flag187, &UA::Set_Flag187},
    {&UA::Flag188, &UA::Set_Flag188},
    {&UA::Flag189, &UA::Set_Flag189},
    {&UA::Flag190, &UA::Set_Flag190},
    {&UA::Flag191, &UA::Set_Flag191},
    {&UA::Flag192, &UA::Set_Flag192},
    {&UA::Flag193, &UA::Set_Flag193},
    {&UA::Flag194, &UA::Set_Flag194},
    {&UA::Flag195, &UA::Set_Flag195},
    {&UA::Flag196, &UA::Set_Flag196},
    {&UA::Flag197, &UA::Set_Flag197},
    {&UA::Flag198, &UA::Set_Flag198},
    {&UA::Flag199, &UA::Set_Flag199},
    {&UA::Flag200, &UA::Set_Flag200},
    {&UA::Flag201, &UA::Set_Flag201},
    {&UA::Flag202, &UA::Set_Flag202},
    {&UA::Flag203, &UA::Set_Flag203},
    {&UA::Flag204, &UA::Set_Flag204},
    {&UA::Flag205, &UA::Set_Flag205},
    {&UA::Flag206, &UA::Set_Flag206},
    {&UA::Flag207, &UA::Set_Flag207},
    {&UA::Flag208, &UA::Set_Flag208},
    {&UA::Flag209, &UA::Set_Flag209},
    {&UA::Flag210, &UA::Set_Flag210},
    {&UA::Flag211, &UA::Set_Flag211},
    {&UA::Flag212, &UA::Set_Flag212},
    {&UA::Flag213, &UA::Set_Flag213},
    {&UA::Flag214, &UA::Set_Flag214},
    {&UA::Flag215, &UA::Set_Flag215},
    {&UA::Flag216, &UA::Set_Flag216},
    {&UA::Flag217, &UA::Set_Flag217},
    {&UA::Flag218, &UA::Set_Flag218},
    {&UA::Flag219, &UA::Set_Flag219},
    {&UA::Flag220, &UA::Set_Flag220},
    {&UA::Flag221, &UA::Set_Flag221},
    {&UA::Flag222, &UA::Set_Flag222},
    {&UA::Flag223, &UA::Set_Flag223},
    {&UA::Flag224, &UA::Set_Flag224},
    {&UA::Flag225, &UA::Set_Flag225},
    {&UA::Flag226, &UA::Set_Flag226},
    {&UA::Flag227, &UA::Set_Flag227},
    {&UA::Flag228, &UA::Set_Flag228},
    {&UA::Flag229, &UA::Set_Flag229},
    {&UA::Flag230, &UA::Set_Flag230},
    {&UA::Flag231, &UA::Set_Flag231},
    {&UA::Flag232, &UA::Set_Flag232},
    {&UA::Flag233, &UA::Set_Flag233},
    {&UA::Flag234, &UA::Set_Flag234},
    {&UA::Flag235, &UA::Set_Flag235},
    {&UA::Flag236, &UA::Set_Flag236},
    {&UA::Flag237, &UA::Set_Flag237},
    {&UA::Flag238, &UA::Set_Flag238},
    {&UA::Flag239, &UA::Set_Flag239},
    {&UA::Flag240, &UA::Set_Flag240},
    {&UA::Flag241, &UA::Set_Flag241},
    {&UA::Flag242, &UA::Set_Flag242},
    {&UA::Flag243, &UA::Set_Flag243},
    {&UA::Flag244, &UA::Set_Flag244},
    {&UA::Flag245, &UA::Set_Flag245},
    {&UA::Flag246, &UA::Set_Flag246},
    {&UA::Flag247, &UA::Set_Flag247},
    {&UA::Flag248, &UA::Set_Flag248},
    {&UA::Flag249, &UA::Set_Flag249},
    {&UA::Flag250, &UA::Set_Flag250},
    {&UA::Flag251, &UA::Set_Flag251},
    {&UA::Flag252, &UA::Set_Flag252},
    {&UA::Flag253, &UA::Set_Flag253},
    {&UA::Flag254, &UA::Set_Flag254},
    {&UA::Flag255, &UA::Set_Flag255},
    {&UA::Flag256, &UA::Set_Flag256},
    {&UA::Flag257, &UA::Set_Flag257},
    {&UA::Flag258, &UA::Set_Flag258},
    {&UA::Flag259, &UA::Set_Flag259},
    {&UA::Flag260, &UA::Set_Flag260},
    {&UA::Flag261, &UA::Set_Flag261},
    {&UA::Flag262, &UA::Set_Flag262},
    {&UA::Flag263, &UA::Set_Flag263},
    {&UA::Flag264, &UA::Set_Flag264},
    {&UA::Flag265, &UA::Set_Flag265},
    {&UA::Flag266, &UA::Set_Flag266},
    {&UA::Flag267, &UA::Set_Flag267},
    {&UA::Flag268, &UA::Set_Flag268},
    {&UA::Flag269, &UA::Set_Flag269},
    {&UA::Flag270, &UA::Set_Flag270},
    {&UA::Flag271, &UA::Set_Flag271},
    {&UA::Flag272, &UA::Set_Flag272},
    {&UA::Flag273, &UA::Set_Flag273},
    {&UA::Flag274, &UA::Set_Flag274},
    {&UA::Flag275, &UA::Set_Flag275},
    {&UA::Flag276, &UA::Set_Flag276},
    {&UA::Flag277, &UA::Set_Flag277},
    {&UA::Flag278, &UA::Set_Flag278},
    {&UA::Flag279, &UA::Set_Flag279},
    {&UA::Flag280, &UA::Set_Flag280},
    {&UA::Flag281, &UA::Set_Flag281},
    {&UA::Flag282, &UA::Set_Flag282},
    {&UA::Flag283, &UA::Set_Flag283},
    {&UA::Flag284, &UA::Set_Flag284},
    {&UA::Flag285, &UA::Set_Flag285},
    {&UA::Flag286, &UA::Set_Flag286},
    {&UA::Flag287, &UA::Set_Flag287},
    {&UA::Flag288, &UA::Set_Flag288},
    {&UA::Flag289, &UA::Set_Flag289},
    {&UA::Flag290, &UA::Set_Flag290},
    {&UA::Flag291, &UA::Set_Flag291},
    {&UA::Flag292, &UA::Set_Flag292},
    {&UA::Flag293, &UA::Set_Flag293},
    {&UA::Flag294, &UA::Set_Flag294},
    {&UA::Flag295, &UA::Set_Flag295},
    {&UA::Flag296, &UA::Set_Flag296},
    {&UA::Flag297, &UA::Set_Flag297},
    {&UA::Flag298, &UA::Set_Flag298},
    {&UA::Flag299, &UA::Set_Flag299},
    {&UA::Flag300, &UA::Set_Flag300},
    {&UA::Flag301, &UA::Set_Flag301},
    {&UA::Flag302, &UA::Set_Flag302},
    {&UA::Flag303, &UA::Set_Flag303},
    {&UA::Flag304, &UA::Set_Flag304},
    {&UA::Flag305, &UA::Set_Flag305},
    {&UA::Flag306, &UA::Set_Flag306},
    {&UA::Flag307, &UA::Set_Flag307},
    {&UA::Flag308, &UA::Set_Flag308},
    {&UA::Flag309, &UA::Set_Flag309},
    {&UA::Flag310, &UA::Set_Flag310},
    {&UA::Flag311, &UA::Set_Flag311},
    {&UA::Flag312, &UA::Set_Flag312},
    {&UA::Flag313, &UA::Set_Flag313},
    {&UA::Flag314, &UA::Set_Flag314},
    {&UA::Flag315, &UA::Set_Flag315},
    {&UA::Flag316, &UA::Set_Flag316},
    {&UA::Flag317, &UA::Set_Flag317},
};
// The untyped view of slots 1 .. 41. This table must stay complete and in ascending order, since
// Check_View finds slot n at index n - 1 to read back what another view wrote. Leaving out a row
// would shift each later slot by one.
const Slot_Access Field_Accessors[] = {
    {1, [](Node_Id N) { return Union_Id(UA::Field1(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field1(N, V); }},
    {2, [](Node_Id N) { return Union_Id(UA::Field2(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field2(N, V); }},
    {3, [](Node_Id N) { return Union_Id(UA::Field3(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field3(N, V); }},
    {4, [](Node_Id N) { return Union_Id(UA::Field4(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field4(N, V); }},
    {5, [](Node_Id N) { return Union_Id(UA::Field5(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field5(N, V); }},
    {6, [](Node_Id N) { return Union_Id(UA::Field6(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field6(N, V); }},
    {7, [](Node_Id N) { return Union_Id(UA::Field7(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field7(N, V); }},
    {8, [](Node_Id N) { return Union_Id(UA::Field8(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field8(N, V); }},
    {9, [](Node_Id N) { return Union_Id(UA::Field9(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field9(N, V); }},
    {10, [](Node_Id N) { return Union_Id(UA::Field10(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field10(N, V); }},
    {11, [](Node_Id N) { return Union_Id(UA::Field11(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field11(N, V); }},
    {12, [](Node_Id N) { return Union_Id(UA::Field12(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field12(N, V); }},
    {13, [](Node_Id N) { return Union_Id(UA::Field13(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field13(N, V); }},
    {14, [](Node_Id N) { return Union_Id(UA::Field14(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field14(N, V); }},
    {15, [](Node_Id N) { return Union_Id(UA::Field15(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field15(N, V); }},
    {16, [](Node_Id N) { return Union_Id(UA::Field16(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field16(N, V); }},
    {17, [](Node_Id N) { return Union_Id(UA::Field17(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field17(N, V); }},
    {18, [](Node_Id N) { return Union_Id(UA::Field18(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field18(N, V); }},
    {19, [](Node_Id N) { return Union_Id(UA::Field19(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field19(N, V); }},
    {20, [](Node_Id N) { return Union_Id(UA::Field20(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field20(N, V); }},
    {21, [](Node_Id N) { return Union_Id(UA::Field21(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field21(N, V); }},
    {22, [](Node_Id N) { return Union_Id(UA::Field22(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field22(N, V); }},
    {23, [](Node_Id N) { return Union_Id(UA::Field23(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field23(N, V); }},
    {24, [](Node_Id N) { return Union_Id(UA::Field24(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field24(N, V); }},
    {25, [](Node_Id N) { return Union_Id(UA::Field25(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field25(N, V); }},
    {26, [](Node_Id N) { return Union_Id(UA::Field26(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field26(N, V); }},
    {27, [](Node_Id N) { return Union_Id(UA::Field27(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field27(N, V); }},
    {28, [](Node_Id N) { return Union_Id(UA::Field28(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field28(N, V); }},
    {29, [](Node_Id N) { return Union_Id(UA::Field29(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field29(N, V); }},
    {30, [](Node_Id N) { return Union_Id(UA::Field30(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field30(N, V); }},
    {31, [](Node_Id N) { return Union_Id(UA::Field31(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field31(N, V); }},
    {32, [](Node_Id N) { return Union_Id(UA::Field32(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field32(N, V); }},
    {33, [](Node_Id N) { return Union_Id(UA::Field33(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field33(N, V); }},
    {34, [](Node_Id N) { return Union_Id(UA::Field34(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field34(N, V); }},
    {35, [](Node_Id N) { return Union_Id(UA::Field35(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field35(N, V); }},
    {36, [](Node_Id N) { return Union_Id(UA::Field36(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field36(N, V); }},
    {37, [](Node_Id N) { return Union_Id(UA::Field37(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field37(N, V); }},
    {38, [](Node_Id N) { return Union_Id(UA::Field38(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field38(N, V); }},
    {39, [](Node_Id N) { return Union_Id(UA::Field39(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field39(N, V); }},
    {40, [](Node_Id N) { return Union_Id(UA::Field40(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field40(N, V); }},
    {41, [](Node_Id N) { return Union_Id(UA::Field41(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Field41(N, V); }},
};
// The node view covers the same 41 slots as the Field table, so each word of slot data is checked
// under both views.
const Slot_Access Node_Accessors[] = {
    {1, [](Node_Id N) { return Union_Id(UA::Node1(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node1(N, V); }},
    {2, [](Node_Id N) { return Union_Id(UA::Node2(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node2(N, V); }},
    {3, [](Node_Id N) { return Union_Id(UA::Node3(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node3(N, V); }},
    {4, [](Node_Id N) { return Union_Id(UA::Node4(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node4(N, V); }},
    {5, [](Node_Id N) { return Union_Id(UA::Node5(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node5(N, V); }},
    {6, [](Node_Id N) { return Union_Id(UA::Node6(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node6(N, V); }},
    {7, [](Node_Id N) { return Union_Id(UA::Node7(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node7(N, V); }},
    {8, [](Node_Id N) { return Union_Id(UA::Node8(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node8(N, V); }},
    {9, [](Node_Id N) { return Union_Id(UA::Node9(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node9(N, V); }},
    {10, [](Node_Id N) { return Union_Id(UA::Node10(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node10(N, V); }},
    {11, [](Node_Id N) { return Union_Id(UA::Node11(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node11(N, V); }},
    {12, [](Node_Id N) { return Union_Id(UA::Node12(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node12(N, V); }},
    {13, [](Node_Id N) { return Union_Id(UA::Node13(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node13(N, V); }},
    {14, [](Node_Id N) { return Union_Id(UA::Node14(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node14(N, V); }},
    {15, [](Node_Id N) { return Union_Id(UA::Node15(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node15(N, V); }},
    {16, [](Node_Id N) { return Union_Id(UA::Node16(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node16(N, V); }},
    {17, [](Node_Id N) { return Union_Id(UA::Node17(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node17(N, V); }},
    {18, [](Node_Id N) { return Union_Id(UA::Node18(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node18(N, V); }},
    {19, [](Node_Id N) { return Union_Id(UA::Node19(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node19(N, V); }},
    {20, [](Node_Id N) { return Union_Id(UA::Node20(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node20(N, V); }},
    {21, [](Node_Id N) { return Union_Id(UA::Node21(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node21(N, V); }},
    {22, [](Node_Id N) { return Union_Id(UA::Node22(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node22(N, V); }},
    {23, [](Node_Id N) { return Union_Id(UA::Node23(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node23(N, V); }},
    {24, [](Node_Id N) { return Union_Id(UA::Node24(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node24(N, V); }},
    {25, [](Node_Id N) { return Union_Id(UA::Node25(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node25(N, V); }},
    {26, [](Node_Id N) { return Union_Id(UA::Node26(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node26(N, V); }},
    {27, [](Node_Id N) { return Union_Id(UA::Node27(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node27(N, V); }},
    {28, [](Node_Id N) { return Union_Id(UA::Node28(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node28(N, V); }},
    {29, [](Node_Id N) { return Union_Id(UA::Node29(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node29(N, V); }},
    {30, [](Node_Id N) { return Union_Id(UA::Node30(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node30(N, V); }},
    {31, [](Node_Id N) { return Union_Id(UA::Node31(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node31(N, V); }},
    {32, [](Node_Id N) { return Union_Id(UA::Node32(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node32(N, V); }},
    {33, [](Node_Id N) { return Union_Id(UA::Node33(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node33(N, V); }},
    {34, [](Node_Id N) { return Union_Id(UA::Node34(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node34(N, V); }},
    {35, [](Node_Id N) { return Union_Id(UA::Node35(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node35(N, V); }},
    {36, [](Node_Id N) { return Union_Id(UA::Node36(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node36(N, V); }},
    {37, [](Node_Id N) { return Union_Id(UA::Node37(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node37(N, V); }},
    {38, [](Node_Id N) { return Union_Id(UA::Node38(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node38(N, V); }},
    {39, [](Node_Id N) { return Union_Id(UA::Node39(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node39(N, V); }},
    {40, [](Node_Id N) { return Union_Id(UA::Node40(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node40(N, V); }},
    {41, [](Node_Id N) { return Union_Id(UA::Node41(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Node41(N, V); }},
};
// Only the slots listed here are checked through the list view. A list accessor for a further slot
// needs its own row, with the slot number repeated in the first column and in both lambdas.
const Slot_Access List_Accessors[] = {
    {1, [](Node_Id N) { return Union_Id(UA::List1(N)); }, [](Node_Id N, Union_Id V) { UA::Set_List1(N, V); }},
    {2, [](Node_Id N) { return Union_Id(UA::List2(N)); }, [](Node_Id N, Union_Id V) { UA::Set_List2(N, V); }},
    {3, [](Node_Id N) { return Union_Id(UA::List3(N)); }, [](Node_Id N, Union_Id V) { UA::Set_List3(N, V); }},
    {4, [](Node_Id N) { return Union_Id(UA::List4(N)); }, [](Node_Id N, Union_Id V) { UA::Set_List4(N, V); }},
    {5, [](Node_Id N) { return Union_Id(UA::List5(N)); }, [](Node_Id N, Union_Id V) { UA::Set_List5(N, V); }},
    {10, [](Node_Id N) { return Union_Id(UA::List10(N)); }, [](Node_Id N, Union_Id V) { UA::Set_List10(N, V); }},
    {14, [](Node_Id N) { return Union_Id(UA::List14(N)); }, [](Node_Id N, Union_Id V) { UA::Set_List14(N, V); }},
    {25, [](Node_Id N) { return Union_Id(UA::List25(N)); }, [](Node_Id N, Union_Id V) { UA::Set_List25(N, V); }},
    {38, [](Node_Id N) { return Union_Id(UA::List38(N)); }, [](Node_Id N, Union_Id V) { UA::Set_List38(N, V); }},
    {39, [](Node_Id N) { return Union_Id(UA::List39(N)); }, [](Node_Id N, Union_Id V) { UA::Set_List39(N, V); }},
};
// Element list views. An untouched slot does not read as 0 here but as No_Elist, which is why
// Check_View takes the expected fresh value as an argument.
const Slot_Access Elist_Accessors[] = {
    {1, [](Node_Id N) { return Union_Id(UA::Elist1(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist1(N, V); }},
    {2, [](Node_Id N) { return Union_Id(UA::Elist2(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist2(N, V); }},
    {3, [](Node_Id N) { return Union_Id(UA::Elist3(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist3(N, V); }},
    {4, [](Node_Id N) { return Union_Id(UA::Elist4(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist4(N, V); }},
    {5, [](Node_Id N) { return Union_Id(UA::Elist5(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist5(N, V); }},
    {8, [](Node_Id N) { return Union_Id(UA::Elist8(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist8(N, V); }},
    {9, [](Node_Id N) { return Union_Id(UA::Elist9(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist9(N, V); }},
    {10, [](Node_Id N) { return Union_Id(UA::Elist10(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist10(N, V); }},
    {11, [](Node_Id N) { return Union_Id(UA::Elist11(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist11(N, V); }},
    {13, [](Node_Id N) { return Union_Id(UA::Elist13(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist13(N, V); }},
    {15, [](Node_Id N) { return Union_Id(UA::Elist15(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist15(N, V); }},
    {16, [](Node_Id N) { return Union_Id(UA::Elist16(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist16(N, V); }},
    {18, [](Node_Id N) { return Union_Id(UA::Elist18(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist18(N, V); }},
    {21, [](Node_Id N) { return Union_Id(UA::Elist21(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist21(N, V); }},
    {23, [](Node_Id N) { return Union_Id(UA::Elist23(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist23(N, V); }},
    {24, [](Node_Id N) { return Union_Id(UA::Elist24(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist24(N, V); }},
    {25, [](Node_Id N) { return Union_Id(UA::Elist25(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist25(N, V); }},
    {26, [](Node_Id N) { return Union_Id(UA::Elist26(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist26(N, V); }},
    {29, [](Node_Id N) { return Union_Id(UA::Elist29(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist29(N, V); }},
    {36, [](Node_Id N) { return Union_Id(UA::Elist36(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Elist36(N, V); }},
};
// Both name slots lie in the node's own record, at bytes 12 and 16, although the check runs them
// on an entity like all other views.
const Slot_Access Name_Accessors[] = {
    {1, [](Node_Id N) { return Union_Id(UA::Name1(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Name1(N, V); }},
    {2, [](Node_Id N) { return Union_Id(UA::Name2(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Name2(N, V); }},
};
// A table with a single row still goes through Check_View, because the template takes the array
// length from its argument.
const Slot_Access Str_Accessors[] = {
    {3, [](Node_Id N) { return Union_Id(UA::Str3(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Str3(N, V); }},
};
// Universal integer views. The raw word 0 and the stored id of Uint_0 both read as Uint_0 through
// them; ZeroAndSentinelsOfTheViews shows the two cases apart.
const Slot_Access Uint_Accessors[] = {
    {2, [](Node_Id N) { return Union_Id(UA::Uint2(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint2(N, V); }},
    {3, [](Node_Id N) { return Union_Id(UA::Uint3(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint3(N, V); }},
    {4, [](Node_Id N) { return Union_Id(UA::Uint4(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint4(N, V); }},
    {5, [](Node_Id N) { return Union_Id(UA::Uint5(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint5(N, V); }},
    {8, [](Node_Id N) { return Union_Id(UA::Uint8(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint8(N, V); }},
    {9, [](Node_Id N) { return Union_Id(UA::Uint9(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint9(N, V); }},
    {10, [](Node_Id N) { return Union_Id(UA::Uint10(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint10(N, V); }},
    {11, [](Node_Id N) { return Union_Id(UA::Uint11(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint11(N, V); }},
    {12, [](Node_Id N) { return Union_Id(UA::Uint12(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint12(N, V); }},
    {13, [](Node_Id N) { return Union_Id(UA::Uint13(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint13(N, V); }},
    {14, [](Node_Id N) { return Union_Id(UA::Uint14(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint14(N, V); }},
    {15, [](Node_Id N) { return Union_Id(UA::Uint15(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint15(N, V); }},
    {16, [](Node_Id N) { return Union_Id(UA::Uint16(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint16(N, V); }},
    {17, [](Node_Id N) { return Union_Id(UA::Uint17(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint17(N, V); }},
    {22, [](Node_Id N) { return Union_Id(UA::Uint22(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint22(N, V); }},
    {24, [](Node_Id N) { return Union_Id(UA::Uint24(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Uint24(N, V); }},
};
// Real views, with slots in the node itself (3), in the second extension record (18) and in the
// third (21). An untouched slot is expected to read as 0, without the translation that the Uint
// view makes.
const Slot_Access Ureal_Accessors[] = {
    {3, [](Node_Id N) { return Union_Id(UA::Ureal3(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Ureal3(N, V); }},
    {18, [](Node_Id N) { return Union_Id(UA::Ureal18(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Ureal18(N, V); }},
    {21, [](Node_Id N) { return Union_Id(UA::Ureal21(N)); }, [](Node_Id N, Union_Id V) { UA::Set_Ureal21(N, V); }},
};

// Where a flag lives: the record it is in (0 for the node, k for its k-th
// extension node), and the byte of that record and bit, or byte -1 for the
// node's flags byte.
struct Bit_Place {
  // Bit counts from the lowest bit of the byte, 0 .. 7, so the mask is 1 << Bit. Byte is 0 .. 31
  // within the record; the value -1 is turned into a real position only by Offset_Of.
  int Node, Byte, Bit;
};

// The placement table of the flags, row by row.
enum Place_Kind { Flags_Byte, Header_Fields, Pflags, Kind_Byte, Word11, Word12 };
// A run of consecutive flags that are laid out side by side in one record. First and Last are both
// inclusive, and the flag's distance from First is its bit distance from the start of the area
// named by Kind.
struct Flag_Row {
  int First, Last, Node;
  // Selects the formula in Expected_Place. A new kind needs a case there, or its flags fall out of
  // the switch and end up reported as having no row.
  Place_Kind Kind;
  // Zero for rows of extension records, which use all 21 header fields as flags. The node's own
  // row starts at 6, since fields 0 .. 5 have other uses there, among them in_list,
  // comes_from_source and error_posted; flag 4 thus lands on bit 3 + 6 = 9, which is byte 1, bit
  // 1.
  int Header_Start;  // number of the first header field, for Header_Fields
};
// The rows cover 0 .. 317 with no gap and no overlap, so each flag matches exactly one of them.
// Record numbers do not rise with flag numbers: flags 239 .. 246 go back to record 3, after the
// rows of record 4. Where a record's word 12 carries flags, no slot may use that word; Slot_Place
// leaves it free in records 2 to 5.
constexpr Flag_Row Flag_Rows[] = {
    {0, 3, 0, Flags_Byte, 0},      {4, 18, 0, Header_Fields, 6}, {19, 39, 1, Header_Fields, 0},
    {40, 60, 2, Header_Fields, 0}, {61, 62, 1, Pflags, 0},       {63, 64, 2, Pflags, 0},
    {65, 72, 2, Kind_Byte, 0},     {73, 96, 2, Word12, 0},       {97, 128, 3, Word12, 0},
    {129, 149, 3, Header_Fields, 0}, {150, 151, 3, Pflags, 0},   {152, 183, 3, Word11, 0},
    {184, 215, 4, Word12, 0},      {216, 236, 4, Header_Fields, 0}, {237, 238, 4, Pflags, 0},
    {239, 246, 3, Kind_Byte, 0},   {247, 254, 4, Kind_Byte, 0},  {255, 286, 5, Word12, 0},
    {287, 307, 5, Header_Fields, 0}, {308, 309, 5, Pflags, 0},   {310, 317, 5, Kind_Byte, 0},
};

// Computes a flag's place from the row table alone, without asking the node store, so that the
// tests compare two independent statements of the layout. Flag 200, for example, falls in the row
// 184 .. 215 with I = 16 and gives record 4, byte 28 + 2 = 30, bit 0.
Bit_Place Expected_Place(int F) {
  for (const Flag_Row &R : Flag_Rows) {
    // Both ends belong to the row. As rows do not overlap, their order in the table has no
    // influence on the result.
    if (F < R.First || F > R.Last) continue;
    const int I = F - R.First;
    switch (R.Kind) {
      // The flags byte is kept in a table of its own beside the records, hence the marker -1
      // instead of a byte offset. Flags 0 .. 3 are its bits 0 .. 3.
      case Flags_Byte: return {R.Node, -1, I};
      // in_list is bit 3 of byte 0; the 21 header fields follow it.
      case Header_Fields: return {R.Node, (3 + R.Header_Start + I) / 8, (3 + R.Header_Start + I) % 8};
      case Pflags: return {R.Node, 0, 1 + I};
      // In extension records the byte that holds the node kind carries eight flags. Flag 72 has I
      // = 7 and is the top bit, so setting it alone makes Kind read 128.
      case Kind_Byte: return {R.Node, 3, I};
      // The word at bytes 24 .. 27, lowest byte first. Only record 3 has flags there, which is why
      // that record holds one slot fewer than records 2, 4, 5 and 6.
      case Word11: return {R.Node, 24 + I / 8, I % 8};
      // The last word of the record, bytes 28 .. 31, lowest byte first. Flag 128 is 31 places
      // after flag 97 and so sits in byte 28 + 3 = 31, bit 7. The row 73 .. 96 fills just 24 bits
      // and leaves byte 31 of record 2 to other data.
      case Word12: return {R.Node, 28 + I / 8, I % 8};
    }
  }
  // A non-fatal failure is used because the fatal Google Test macros need a function returning
  // void. The caller goes on with the zeroed place, record 0, byte 0, bit 0, so a comparison that
  // fails after this message is a consequence of the missing row.
  ADD_FAILURE() << "flag " << F << " has no row";
  return {};
}

// The records N .. N + Count - 1 and their flags bytes, as raw bytes.
std::vector<unsigned char> Snapshot(Node_Id N, int Count) {
  // Holds 33 bytes for each record: its 32 bytes followed by its flags byte. Offset_Of and
  // Check_View compute positions with the same 33, so all three must change together. The result
  // is a copy and keeps its value when the nodes change later.
  std::vector<unsigned char> Bytes;
  for (int K = 0; K < Count; ++K) {
    // The address is taken anew for each record and used at once, so no pointer into the node
    // table outlives the loop step. All ids from N to N + Count - 1 must exist in the table.
    const auto *P = reinterpret_cast<const unsigned char *>(&Atree::Nodes[N + K]);
    // 32 is the size of one record. With another size the copy would cut records short or run into
    // the next one, and the typed byte offsets would no longer fit.
    Bytes.insert(Bytes.end(), P, P + 32);
    // The flags byte lies outside the record, so it is added by hand as byte 32 of the group.
    // Without it flags 0 .. 3 would change nothing that the tests can see.
    Bytes.push_back(Atree::Flags[N + K]);
  }
  return Bytes;
}

// Turns a place into an index of a Snapshot. Flag 97 at record 3, byte 28 gives 3 * 33 + 28 = 127;
// flag 0 with byte -1 gives 0 * 33 + 32 = 32, the flags byte of the first record.
size_t Offset_Of(Bit_Place P) { return static_cast<size_t>(P.Node * 33 + (P.Byte < 0 ? 32 : P.Byte)); }

// Adds nothing to the shared fixture; it gives the tests below a suite name of their own.
class Layout : public Tree_Test::Fixture {};

// Sets each of the 318 flags alone on an entity and compares 7 * 33 = 231 bytes with the state
// before, changed in one bit. A flag in the wrong place fails, and so does a setter that also
// disturbs a neighbouring flag, a slot or the kind.
TEST_F(Layout, EveryFlagOfAnEntityIsOneBitInItsPlace) {
  for (int F = 0; F < 318; ++F) {
    // A new entity for each flag, so that a bit left over from one pass can neither hide nor cause
    // a failure in the next.
    const Node_Id E = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
    // Seven records are the entity and its six extension records. Taking the starting state from
    // the store means that the bytes written at creation, such as the kind, need not be typed
    // here.
    const std::vector<unsigned char> Before = Snapshot(E, 7);
    // The flag must read false on a fresh entity. Otherwise the or below could leave Expected
    // equal to Before, and a setter that does nothing would pass.
    EXPECT_FALSE(Flag_Accessors[F].Get(E)) << "flag " << F;
    Flag_Accessors[F].Set(E, true);
    EXPECT_TRUE(Flag_Accessors[F].Get(E)) << "flag " << F;
    std::vector<unsigned char> Expected = Before;
    const Bit_Place P = Expected_Place(F);
    // Changes a single bit of the copied state, so the comparison that follows covers the flag
    // itself and also everything that has to stay as it was.
    Expected[Offset_Of(P)] |= static_cast<unsigned char>(1u << P.Bit);
    EXPECT_EQ(Snapshot(E, 7), Expected) << "flag " << F;
    // Setting it again changes nothing; clearing it restores the records.
    Flag_Accessors[F].Set(E, true);
    EXPECT_EQ(Snapshot(E, 7), Expected) << "flag " << F;
    // Going back to Before, and not just reading false, shows that clearing removes this one bit
    // and leaves the rest of its byte alone.
    Flag_Accessors[F].Set(E, false);
    EXPECT_EQ(Snapshot(E, 7), Before) << "flag " << F;
  }
}

// Covers what a node without extension records can hold: flags 0 .. 3 in the flags byte and flags
// 4 .. 18 in its header. It then checks that higher flags and ids outside the table are refused.
TEST_F(Layout, FlagsOfPlainNodes) {
  const Node_Id N = Atree::New_Node(Node_Kind::N_Identifier, 0);
  // The same node serves all passes here. Each pass takes its own starting snapshot and clears its
  // flag at the end, so every flag is set on a node whose other flags are clear.
  for (int F = 0; F <= 18; ++F) {
    // One record is enough, since the rows for flags 0 .. 18 all name record 0.
    const std::vector<unsigned char> Before = Snapshot(N, 1);
    Flag_Accessors[F].Set(N, true);
    std::vector<unsigned char> Expected = Before;
    const Bit_Place P = Expected_Place(F);
    Expected[Offset_Of(P)] |= static_cast<unsigned char>(1u << P.Bit);
    EXPECT_EQ(Snapshot(N, 1), Expected) << "flag " << F;
    Flag_Accessors[F].Set(N, false);
  }
  // Flags 19 on live in extension nodes: an identifier has none.
  for (int F : {19, 65, 97, 317}) {
    EXPECT_THROW(Flag_Accessors[F].Get(N), Types::Assert_Failure) << F;
    // The setter is tried as well as the getter, because an unchecked write would damage whatever
    // record stands at that position.
    EXPECT_THROW(Flag_Accessors[F].Set(N, true), Types::Assert_Failure) << F;
  }
  // Node ids up to the last one pass, beyond it fail.
  const Node_Id Last = Atree::Last_Node_Id();
  // The bound is inclusive: the last id is still a valid argument, and only the id after it is
  // refused.
  EXPECT_NO_THROW(UA::Flag4(Last));
  EXPECT_THROW(UA::Flag4(Last + 1), Types::Assert_Failure);
  // Flag 0 is stored in the flags byte and flag 4 in the record, so the two go to different tables
  // and each needs its own check of the id.
  EXPECT_THROW(UA::Flag0(Last + 1), Types::Assert_Failure);
  // A negative id is refused too, which an upper bound alone would not achieve.
  EXPECT_THROW(UA::Set_Flag0(-5, true), Types::Assert_Failure);
}

// Checks Expected_Place itself against places written out by hand. The other tests trust its
// formulas, so an error there needs a second source to show up. The rest of the test looks at
// bytes that flags share with the kind and the convention.
TEST_F(Layout, NamedPlacesOfFlags) {
  const Node_Id E = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
  // A place as plain numbers, worked out without the row table. For flag 39 the formula has I =
  // 20, so bit 3 + 20 = 23, which is byte 2, bit 7, the same as the typed entry.
  struct Spot {
    int Flag, Node, Byte, Bit;
  };
  // flag19 is in_list of E + 1, flag23 comes_from_source, flag24 error_posted,
  // flag25 flag4, flag39 flag18; flag97 bit 0 of field12 of E + 3, flag128 its
  // bit 31; flag152 bit 0 of field11 of E + 3; flag239, 247, 310 bit 0 of the
  // kind bytes of E + 3, E + 4, E + 5.
  for (const Spot &S : {Spot{19, 1, 0, 3}, Spot{23, 1, 0, 7}, Spot{24, 1, 1, 0}, Spot{25, 1, 1, 1},
                        Spot{39, 1, 2, 7}, Spot{61, 1, 0, 1}, Spot{97, 3, 28, 0},
                        Spot{128, 3, 31, 7}, Spot{152, 3, 24, 0}, Spot{239, 3, 3, 0},
                        Spot{247, 4, 3, 0}, Spot{310, 5, 3, 0}}) {
    // Only the computed place is compared here; no flag is set in this loop, so the entity is
    // still fresh for the checks that follow.
    const Bit_Place P = Expected_Place(S.Flag);
    EXPECT_EQ(P.Node, S.Node) << S.Flag;
    EXPECT_EQ(P.Byte, S.Byte) << S.Flag;
    EXPECT_EQ(P.Bit, S.Bit) << S.Flag;
  }
  UA::Set_Flag65(E, true);
  // Flag 65 is bit 0 of the kind byte of the second extension record, so the byte reads 1. This
  // also shows that the other seven flags in it are clear on a fresh entity.
  EXPECT_EQ(Atree::Nodes[E + 2].Kind, 1);
  // Flag 65 has to be cleared first, or the next value would be 128 + 1 = 129.
  UA::Set_Flag65(E, false);
  UA::Set_Flag72(E, true);
  EXPECT_EQ(Atree::Nodes[E + 2].Kind, 128);
  // The extension mark is kept apart from the kind byte. It must survive flags 65 .. 72, as these
  // can give the kind byte any value and the kind then says nothing about what the record is.
  EXPECT_TRUE(Atree::Record_Bit(E + 2, Atree::Is_Extension_Bit));
  // The convention shares its word with flag73 .. flag96.
  UA::Set_Flag96(E, true);
  // Flag 96 is bit 23 of the word, the last one before the remaining eight bits. If it were one
  // bit too high, the convention would no longer read 0.
  EXPECT_EQ(Atree::Convention(E), Snames::Convention_Id(0));
  // The value 5 has bits 0 and 2 set. Written at the low end of the word it would turn on flag 73,
  // and a store of the whole word would drop flag 96; the next two checks catch both.
  Atree::Basic_Set_Convention(E, Snames::Convention_Id(5));
  EXPECT_TRUE(UA::Flag96(E));
  EXPECT_FALSE(UA::Flag73(E));
  EXPECT_EQ(Atree::Convention(E), Snames::Convention_Id(5));
  // None of the flag and convention writes above may reach the entity kind, which is still the one
  // of a fresh entity.
  EXPECT_EQ(Einfo::Ekind(E), Einfo::Entity_Kind::E_Void);
}

// Where slot n lives: the record and the byte offset of its word.
struct Word_Place {
  // Byte is a multiple of 4 from 4 to 28. It is used directly as an offset into the 33-byte group
  // of a Snapshot, with no special value as in Bit_Place.
  int Node, Byte;
};
// Maps slots 1 .. 41 to words. There is no range check: the accessor tables supply only these
// numbers, and others would give offsets that belong to no slot. Slot 21, for example, is in
// record 3 at byte 4 + 4 * 2 = 12.
Word_Place Slot_Place(int N) {
  // The node's own slots start at byte 12, after three words with other contents, and fill the
  // record: slot 5 is at 12 + 16 = 28.
  if (N <= 5) return {0, 12 + 4 * (N - 1)};
  // Extension records have only the header word in front, so slots start at byte 4. This one holds
  // seven slots, up to slot 12 at byte 28, and is the only extension record without a word left
  // over.
  if (N <= 12) return {1, 4 + 4 * (N - 6)};
  // Six slots, the last at byte 24. The word at byte 28 is kept for flags 73 .. 96 and the
  // convention.
  if (N <= 18) return {2, 4 + 4 * (N - 13)};
  // Only five slots, ending with slot 23 at byte 20, because the words at bytes 24 and 28 hold
  // flags 152 .. 183 and 97 .. 128.
  if (N <= 23) return {3, 4 + 4 * (N - 19)};
  // Slots 24 .. 29 end at byte 24, before the word of flags 184 .. 215.
  if (N <= 29) return {4, 4 + 4 * (N - 24)};
  // Slots 30 .. 35 end at byte 24, before the word of flags 255 .. 286.
  if (N <= 35) return {5, 4 + 4 * (N - 30)};
  // The remaining slots, 36 .. 41. Slot 41 at byte 24 of record 6 is the farthest slot from the
  // entity, so reading it requires all six extension records.
  return {6, 4 + 4 * (N - 36)};
}

// Checks each row of one view table on an entity of its own: the value read before any write, the
// value read back, and the exact four bytes changed. Taking the array by reference lets the
// compiler deduce Count, so no length has to be kept in step with the table.
template <size_t Count>
void Check_View(const char *View, const Slot_Access (&Accessors)[Count], Union_Id Value,
                Union_Id Zero_Reads_As) {
  for (const Slot_Access &A : Accessors) {
    const Node_Id E = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
    // A fresh slot holds the raw word 0, as the Field pass shows for all 41 slots. What a typed
    // view makes of that word differs, hence the separate argument.
    EXPECT_EQ(A.Get(E), Zero_Reads_As) << View << A.Slot;
    const std::vector<unsigned char> Before = Snapshot(E, 7);
    A.Set(E, Value);
    EXPECT_EQ(A.Get(E), Value) << View << A.Slot;
    std::vector<unsigned char> Expected = Before;
    const Word_Place P = Slot_Place(A.Slot);
    // Copies the value in the machine's own byte order, just as it lies in the record, so no byte
    // order is assumed here. The 4 relies on Union_Id being a four-byte type.
    std::memcpy(&Expected[static_cast<size_t>(P.Node * 33 + P.Byte)], &Value, 4);
    // The whole entity is compared, so a setter that wrote a second word or touched a header or
    // flags byte would fail even though its own getter returns the right value.
    EXPECT_EQ(Snapshot(E, 7), Expected) << View << A.Slot;
    // The word is the slot's Field view.
    EXPECT_EQ(Field_Accessors[A.Slot - 1].Get(E), Value) << View << A.Slot;
  }
}

// Runs Check_View over each view table. The third argument is the value written, the fourth what
// an untouched slot reads as. For Elist and Uint that is not the stored 0 but the id of No_Elist
// or Uint_0.
TEST_F(Layout, EverySlotViewIsOneWordInItsPlace) {
  // All four bytes of this value differ, so bytes that are lost, swapped or written at the wrong
  // offset show up in the comparison.
  Check_View("Field", Field_Accessors, 0x12345678, 0);
  Check_View("Node", Node_Accessors, 12345, Types::Empty);
  // The list value is negative, so a view that lost the sign or narrowed the word would not read
  // back what was written.
  Check_View("List", List_Accessors, -99'999'000, Types::No_List);
  Check_View("Elist", Elist_Accessors, 100'000'123, Types::No_Elist);
  Check_View("Name", Name_Accessors, 300'000'123, 0);
  Check_View("Str", Str_Accessors, 400'000'123, 0);
  Check_View("Uint", Uint_Accessors, 600'000'123, Uintp::Uint_0);
  Check_View("Ureal", Ureal_Accessors, 500'000'123, 0);
}

// Shows that translation happens on reading only: a zero word reads as a proper sentinel in some
// views, while a setter stores the sentinel's own number. It then marks the limits of which nodes
// have which slots.
TEST_F(Layout, ZeroAndSentinelsOfTheViews) {
  const Node_Id N = Atree::New_Node(Node_Kind::N_Identifier, 0);
  UA::Set_Field4(N, 0);
  // The raw word is 0, yet the Uint view returns the id of Uint_0. Code that never set the slot
  // therefore gets a usable number.
  EXPECT_EQ(UA::Uint4(N), Uintp::Uint_0);
  UA::Set_Uint4(N, Uintp::Uint_0);
  // Writing Uint_0 does not put back the raw 0 but stores the id, 600'032'768. Two different words
  // thus mean the same Uint, and comparing slots through Field4 would tell them apart.
  EXPECT_EQ(UA::Field4(N), 600'032'768);
  const Node_Id E = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
  UA::Set_Elist21(E, Types::No_Elist);
  // The same holds for No_Elist: the slot now contains 100'000'000 instead of the 0 it had when
  // fresh, and both read as No_Elist.
  EXPECT_EQ(UA::Field21(E), 100'000'000);
  EXPECT_EQ(UA::Elist21(E), Types::No_Elist);
  // Slots 6 on need an entity; slots 1 .. 5 a node in the table.
  EXPECT_THROW(UA::Node7(N), Types::Assert_Failure);
  // As with the flags, the last id is still accepted; the check on the next line begins one beyond
  // it.
  EXPECT_NO_THROW(UA::Field5(Atree::Last_Node_Id()));
  EXPECT_THROW(UA::Field5(Atree::Last_Node_Id() + 1), Types::Assert_Failure);
}

// The kind of a node can be changed after it was created, so the kind alone does not prove that
// extension records follow. The test changes it on a node with a plain neighbour behind it and on
// the last node.
TEST_F(Layout, EntityDataNeedsTheExtensionNodes) {
  // A node whose kind was changed to an entity kind has no extension nodes:
  // its entity slots and flags are refused instead of reading other nodes.
  const Node_Id N = Atree::New_Node(Node_Kind::N_Identifier, 0);
  // Created right after N so that ordinary node data, not extension records, follows N. An access
  // that trusted the kind would then land in this neighbour.
  const Node_Id After = Atree::New_Node(Node_Kind::N_Identifier, 0);
  UA::Set_Nkind(N, Node_Kind::N_Defining_Identifier);
  EXPECT_THROW(UA::Node7(N), Types::Assert_Failure);
  // A refused setter matters most here, as flag 40 belongs two records after its entity and a
  // write there would change foreign data.
  EXPECT_THROW(UA::Set_Flag40(N, true), Types::Assert_Failure);
  EXPECT_THROW(Atree::Ekind(N), Types::Assert_Failure);
  // Read as a sample that the neighbour's own header flags were left clear by the refused
  // accesses.
  EXPECT_FALSE(UA::Flag4(After));
  // The last node: no records follow it at all.
  UA::Set_Nkind(After, Node_Kind::N_Defining_Identifier);
  // Slot 41 would be six records further on, past the end of the table. The accessor must notice
  // this before it looks at the record.
  EXPECT_THROW(UA::Field41(After), Types::Assert_Failure);
}

// While the nodes are locked, setters must fail before they write anything, and getters must go on
// working. The nodes and the snapshot are prepared before the lock is taken.
TEST_F(Layout, SettersUnderTheNodeLock) {
  const Node_Id E = Atree::New_Entity(Node_Kind::N_Defining_Identifier, 0);
  const Node_Id X = Atree::New_Node(Node_Kind::N_Identifier, 0);
  const std::vector<unsigned char> Before = Snapshot(E, 7);
  Atree::Lock_Nodes();
  EXPECT_THROW(UA::Set_Flag200(E, true), Types::Assert_Failure);
  EXPECT_THROW(UA::Set_Field30(E, 7), Types::Assert_Failure);
  EXPECT_THROW(UA::Set_Nkind(E, Node_Kind::N_Identifier), Types::Assert_Failure);
  // This setter would change two nodes, the slot in E and the parent of X. Both are checked
  // afterwards, since a setter that tested the lock between its two steps would leave one of them
  // changed.
  EXPECT_THROW(UA::Set_Node2_With_Parent(E, X), Types::Assert_Failure);
  EXPECT_NO_THROW(UA::Flag200(E));
  // One comparison after all four attempts covers the flag, the slot, the kind and the node
  // reference, as all of them lie within these seven records.
  EXPECT_EQ(Snapshot(E, 7), Before);
  // X is not among the records in the snapshot, so its parent is looked at separately.
  EXPECT_EQ(Atree::Parent(X), Types::Empty);
  // Only EXPECT checks stand between the lock and this line. They let the test continue after a
  // failure, so the unlock is still reached; an ASSERT there would return early with the nodes
  // locked.
  Atree::Unlock_Nodes();
}

// These setters store a reference and also make the node the parent of what it refers to. The
// cases are an ordinary node, a list, the two error values, which must stay without a parent, and
// a node that is already in a list.
TEST_F(Layout, WithParentSetters) {
  const Node_Id N = Atree::New_Node(Node_Kind::N_Selected_Component, 0);
  const Node_Id X = Atree::New_Node(Node_Kind::N_Identifier, 0);
  // Error can be referred to from many places, so it is stored in the slot like any node but has
  // no single parent to record.
  UA::Set_Node2_With_Parent(N, Types::Error);
  EXPECT_EQ(UA::Node2(N), Types::Error);
  EXPECT_EQ(Atree::Parent(Types::Error), Types::Empty);
  // Overwrites the Error stored above, so the slot and the parent link are both seen to follow the
  // new value.
  UA::Set_Node2_With_Parent(N, X);
  EXPECT_EQ(Atree::Parent(X), N);
  EXPECT_EQ(UA::Node2(N), X);
  // A list member gets no parent of its own: the step fails, nothing changes.
  const Node_Id M = Atree::New_Node(Node_Kind::N_Identifier, 0);
  // Makes M the member of a new list. From here on its parent is found through the list, which is
  // why M must not be given one directly.
  const Types::List_Id L = Nlists::New_List(M);
  EXPECT_THROW(UA::Set_Node3_With_Parent(N, M), Types::Assert_Failure);
  // The slot must still be Empty, so the membership of M has to be tested before the reference is
  // stored.
  EXPECT_EQ(UA::Node3(N), Types::Empty);
  UA::Set_List4_With_Parent(N, L);
  EXPECT_EQ(Nlists::Parent(L), N);
  // Only the list was given a parent, yet M now reports N, since the parent of a member is looked
  // up through its list.
  EXPECT_EQ(Atree::Parent(M), N);
  UA::Set_List5_With_Parent(N, Types::Error_List);
  // The error list is treated like Error: the setter accepts it but records no parent for it.
  EXPECT_EQ(Nlists::Parent(Types::Error_List), Types::Empty);
}

}  // namespace
