/*
 * Checks the demangler at three levels. Tables of names go through the public entry and are
 * compared with the expected text; the callback entry is checked for how it delivers that text;
 * and the parser is run alone to read the work it spent. Long or nested names, partly taken from
 * corpus files, then show that parser and printer stop at their limits. A refused name is
 * represented by a marker text, so failures fit into the same tables as successes.
 */
#include "util/cp_demangle.hpp"
#include "util/demangle.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Asks for parameters to be printed, and so for the whole name to be read: "_Z1fvX" fails with it,
// while with no options the result is "f" and the tail is ignored.
constexpr int P = DEMANGLE_OPT_PARAMS;
// The verbose option writes standard abbreviations in full, so "So" becomes std::basic_ostream
// with its template arguments.
constexpr int Report = DEMANGLE_OPT_V3 | DEMANGLE_OPT_VERBOSE | DEMANGLE_OPT_ANSI | DEMANGLE_OPT_PARAMS;
// Java output uses dots between names and puts the return type after the parameters, as in
// "java.lang.Object.toString()java.lang.String".
constexpr int Java = DEMANGLE_OPT_JAVA | DEMANGLE_OPT_PARAMS | DEMANGLE_OPT_RET_POSTFIX;

// The demangled text, or "<fail>".
std::string demangle(const char *mangled, int options) {
  // The result is allocated for the caller; it is copied into a string and freed here, so the
  // table tests have nothing to release.
  char *s = cplus_demangle_v3(mangled, options);
  if (s == nullptr)
    return "<fail>";
  std::string r(s);
  std::free(s);
  return r;
}

// One row of a table. The options belong to the row because the same name gives different texts:
// "_Z1fv" is "f()" with parameters and "f" without.
struct demangle_case {
  const char *mangled;
  int options;
  // Holds "<fail>" where the name has to be refused, matching what demangle returns for a null
  // result.
  const char *expected;
};

// Expected texts written from the declarations the names stand for.
const demangle_case cases[] = {
    // Plain functions, parameters and substitutions.
    {"_Z1fv", P, "f()"},
    {"_Z1fv", 0, "f"},
    {"_Z1fvX", P, "<fail>"},
    {"_Z1fvX", 0, "f"},
    {"_Z1fi", P, "f(int)"},
    {"_Z1fPcS_", P, "f(char*, char*)"},
    {"_Z1fS0_", P, "<fail>"},
    {"_Z3fo", P, "<fail>"},
    {"_Z", P, "<fail>"},
    {"i", P, "<fail>"},
    {"i", DEMANGLE_OPT_TYPES, "int"},
    {"f", 0, "<fail>"},
    {"_Z1fIiEvT_", P, "void f<int>(int)"},
    // Constructors, destructors, anonymous namespaces, standard names.
    {"_ZN1AC1Ev", P, "A::A()"},
    {"_ZN1AD0Ev", P, "A::~A()"},
    {"_ZN1AD3Ev", P, "<fail>"},
    {"_ZN12_GLOBAL__N_11fEv", P, "(anonymous namespace)::f()"},
    {"_ZNSs4sizeEv", P, "std::string::size()"},
    {"_ZNSs4sizeEv", P | DEMANGLE_OPT_VERBOSE,
     "std::basic_string<char, std::char_traits<char>, std::allocator<char> >::size()"},
    {"_ZNSsC1Ev", P, "std::basic_string<char, std::char_traits<char>, std::allocator<char> >::basic_string()"},
    {"_ZSt4endlv", P, "std::endl()"},
    // Clones and special names.
    {"_ZN1A1fEv.constprop.0", P, "A::f() [clone .constprop.0]"},
    {"_ZN1A1fEv.constprop.0", 0, "A::f"},
    {"_ZN1A1fEv.isra.0.cold", P, "A::f() [clone .isra.0] [clone .cold]"},
    {"_ZN1A1fEv.part.1.2", P, "A::f() [clone .part.1.2]"},
    {"_ZTV1A", P, "vtable for A"},
    {"_ZTT1A", P, "VTT for A"},
    {"_ZTI1A", P, "typeinfo for A"},
    {"_ZTS1A", P, "typeinfo name for A"},
    {"_ZTC1B0_1A", P, "construction vtable for A-in-B"},
    {"_ZThn8_N1B1fEv", P, "non-virtual thunk to B::f()"},
    {"_ZTv0_n24_N1B1fEv", P, "virtual thunk to B::f()"},
    {"_ZGVZ1fvE1x", P, "guard variable for f()::x"},
    {"_ZGR1x0", 0, "reference temporary #0 for x"},
    {"_ZGR1x_", P, "<fail>"},
    {"_ZTH1x", P, "TLS init function for x"},
    {"_ZTW1x", P, "TLS wrapper function for x"},
    {"_ZGTt1fv", P, "transaction clone for f()"},
    {"_ZGTn1fv", P, "non-transaction clone for f()"},
    {"_ZGA1fv", P, "hidden alias for f()"},
    {"_GLOBAL__I_foo", P, "global constructors keyed to foo"},
    {"_GLOBAL__D__Z1fv", P, "global destructors keyed to f()"},
    // Local names and lambdas.
    {"_ZZ4mainENKUlvE_clEv", P, "main::{lambda()#1}::operator()() const"},
    {"_ZZ4mainENUlvE0_4_FUNEv", P, "main::{lambda()#2}::_FUN()"},
    {"_ZZ1fvEN1S1gEv", P, "f()::S::g()"},
    {"_ZZ1fvEs", P, "f()::string literal"},
    {"_ZZ1fvEd_NKUliE_clEi", P, "f()::{default arg#1}::{lambda(int)#1}::operator()(int) const"},
    {"_ZN1SUt_E", P, "S::{unnamed type#1}"},
    // A function template named inside a local name has a return type, and
    // its arguments resolve the parameter types.
    {"_ZZ1fvEN1B1gIiEEvv", P, "void f()::B::g<int>()"},
    {"_ZZ1fvEN1B1gIiEEvT_", P, "void f()::B::g<int>(int)"},
    {"_ZZ1fvEd_N1B1gIiEEvv", P, "void f()::{default arg#1}::B::g<int>()"},
    {"_ZZ1fvEN1B1gIiEEvv", 0, "f()::B::g<int>"},
    {"_ZZ1fvEN1BC1IiEEv", P, "f()::B::B<int>()"},
    {"_ZZN4llvm17TimeTraceProfiler5writeERNS_17raw_pwrite_streamEENKUlRKT_mE_clIN12_GLOBAL__N_15EntryEEEDaS5_m", P,
     "auto llvm::TimeTraceProfiler::write(llvm::raw_pwrite_stream&)::{lambda(auto:1 const&, unsigned long)#1}::"
     "operator()<(anonymous namespace)::Entry>((anonymous namespace)::Entry const&, unsigned long) const"},
    // Declarators: pointers to functions, arrays, members, qualifiers.
    {"_Z1fPFivE", P, "f(int (*)())"},
    {"_Z1fRA10_i", P, "f(int (&) [10])"},
    {"_Z1fPKc", P, "f(char const*)"},
    {"_Z1fM1AFivE", P, "f(int (A::*)())"},
    {"_Z1fM1AKFivE", P, "f(int (A::*)() const)"},
    {"_Z1fM1Ai", P, "f(int A::*)"},
    {"_Z1fPA3_A4_i", P, "f(int (*) [3][4])"},
    {"_Z1fA3_KPi", P, "f(int* const [3])"},
    {"_Z1fPFPFivEvE", P, "f(int (*(*)())())"},
    {"_ZNK1A1fEv", P, "A::f() const"},
    {"_ZNVK1A1fEv", P, "A::f() const volatile"},
    {"_ZNR1A1fEv", P, "A::f() &"},
    {"_ZNO1A1fEv", P, "A::f() &&"},
    {"_ZNKR1A1fEv", P, "A::f() const &"},
    {"_Z1fPrKi", P, "f(int const restrict*)"},
    {"_Z1fOi", P, "f(int&&)"},
    {"_Z1fCd", P, "f(double _Complex)"},
    {"_Z1fU3fooi", P, "f(int foo)"},
    {"_Z1fu3foo", P, "f(foo)"},
    {"_Z1fDv4_f", P, "f(float __vector(4))"},
    {"_Z1fDn", P, "f(decltype(nullptr))"},
    {"_Z1fDsDi", P, "f(char16_t, char32_t)"},
    {"_Z1fDF1s0n", P, "f(short _Accum)"},
    {"_Z1fDFis", P, "f(_Sat _Fract)"},
    {"_Z1fPDoFvvE", P, "f(void (*)() noexcept)"},
    {"_Z1fPDxFvvE", P, "f(void (*)() transaction_safe)"},
    {"_Z1fPFvvRE", P, "f(void (*)() &)"},
    {"_Z1fPKFvvE", P, "f(void (*)() const)"},
    {"_Z1fKPFvvE", P, "f(void (* const)())"},
    // Templates, packs, nested closing brackets.
    {"_Z1fI1AIiEEvv", P, "void f<A<int> >()"},
    {"_Z1fI1AIiEJEEvv", P, "void f<A<int> >()"},
    {"_Z1fIJidEEvDpT_", P, "void f<int, double>(int, double)"},
    {"_Z1fIJEEvDpT_", P, "void f<>()"},
    // Empty packs take no separator, wherever they stand.
    {"_ZN4absl7debian36HashOfIJEJNS0_11string_viewEEEEmDpRKT0_", P,
     "unsigned long absl::debian3::HashOf<absl::debian3::string_view>(absl::debian3::string_view const&)"},
    {"_ZN5clang6interp15ByteCodeEmitter6emitOpIJEEEbNS0_6OpcodeEDpRKT_RKNS0_10SourceInfoE", P,
     "bool clang::interp::ByteCodeEmitter::emitOp<>(clang::interp::Opcode, clang::interp::SourceInfo const&)"},
    {"_Z1fIJEiEvv", P, "void f<int>()"},
    {"_Z1fIJEJEEvv", P, "void f<>()"},
    {"_Z1fIJEJiEEvDpT_DpT0_", P, "void f<int>(int)"},
    {"_Z1fIJiEJEEvDpT_DpT0_", P, "void f<int>(int)"},
    {"_Z1fIJEiJEcEvv", P, "void f<int, char>()"},
    {"_Z1fIiEvRKT_", P, "void f<int>(int const&)"},
    {"_Z1fIRiEvOT_", P, "void f<int&>(int&)"},
    {"_Z1fIOiEvRT_", P, "void f<int&&>(int&)"},
    {"_Z1fIOiEvOT_", P, "void f<int&&>(int&&)"},
    {"_ZN1AIiE1fIcEEvT_", P, "void A<int>::f<char>(char)"},
    {"_ZN1AIiEC2Ev", P, "A<int>::A()"},
    {"_ZN1AcviEv", P, "A::operator int()"},
    {"_ZN1AcvT_IiEEv", P, "A::operator int<int>()"},
    // The arguments of a conversion operator's class-template type may name
    // the operator's own template parameters.
    {"_ZNK4absl7debian311string_viewcvNSt7__cxx1112basic_stringIcSt11char_traitsIcET_EEISaIcEEEv", P,
     "absl::debian3::string_view::operator std::__cxx11::basic_string<char, std::char_traits<char>, "
     "std::allocator<char> ><std::allocator<char> >() const"},
    {"_ZNK1AcvNS_1BIT_EEIiEEv", P, "A::operator A::B<int><int>() const"},
    {"_ZN1AplERKS_", P, "A::operator+(A const&)"},
    {"_ZN1AnwEm", P, "A::operator new(unsigned long)"},
    {"_ZN1AdlEPv", P, "A::operator delete(void*)"},
    {"_ZN1Av23fooEv", P, "A::operator foo()"},
    {"_Zli2_xy", P, "operator\"\" _x(unsigned long long)"},
    {"_ZN1AB3cxxC2Ev", P, "A[abi:cxx]::A()"},
    {"_Z1fB5cxx11v", P, "f[abi:cxx11]()"},
    // Literals and expressions in template arguments.
    {"_Z1fILi5EEvv", P, "void f<5>()"},
    {"_Z1fILj5EEvv", P, "void f<5u>()"},
    {"_Z1fILin5EEvv", P, "void f<-5>()"},
    {"_Z1fILb1EEvv", P, "void f<true>()"},
    {"_Z1fILb0EEvv", P, "void f<false>()"},
    {"_Z1fILc65EEvv", P, "void f<(char)65>()"},
    {"_Z1fILl5EEvv", P, "void f<5l>()"},
    {"_Z1fILy5EEvv", P, "void f<5ull>()"},
    {"_Z1fILd3ff0000000000000EEvv", P, "void f<(double)[3ff0000000000000]>()"},
    {"_Z1fILi5EE", 0, "f<5>"},
    {"_Z1fIiEDTcl1gfp_EET_", P, "decltype (g({parm#1})) f<int>(int)"},
    {"_Z1fIiEDTplfp_fp_ET_", P, "decltype ({parm#1}+{parm#1}) f<int>(int)"},
    {"_Z1fIiEDTstT_ET_", P, "decltype (sizeof (int)) f<int>(int)"},
    {"_Z1fIiEvPAszT__i", P, "void f<int>(int (*) [sizeof (int)])"},
    {"_Z1fIiEDTgtfp_Li0EET_", P, "decltype (({parm#1}>(0))) f<int>(int)"},
    {"_Z1fIiEDTixfp_Li0EET_", P, "decltype ({parm#1}[0]) f<int>(int)"},
    {"_Z1fIiEDTppfp_ET_", P, "decltype ({parm#1}++) f<int>(int)"},
    {"_Z1fIiEDTpp_fp_ET_", P, "decltype (++{parm#1}) f<int>(int)"},
    {"_Z1fIiEDTscT_fp_ET_", P, "decltype (static_cast<int>({parm#1})) f<int>(int)"},
    {"_Z1fIiEDTcvT__EET_", P, "decltype ((int)()) f<int>(int)"},
    {"_Z1fIiEDTqufp_fp_fp_ET_", P, "decltype ({parm#1}?{parm#1} : {parm#1}) f<int>(int)"},
    {"_Z1fIiEDTnw_T_EET_", P, "decltype (new int) f<int>(int)"},
    {"_Z1fIiEDTdtfp_1xET_", P, "decltype ({parm#1}.x) f<int>(int)"},
    {"_Z1fIiEDTsrT_1xET_", P, "decltype (int::x) f<int>(int)"},
    {"_Z1fIJiEEDTflplfp_ET_", P, "decltype ((...+{parm#1})) f<int>(int)"},
    {"_Z1fIJiEEvDpT_DTsZT_E", P, "void f<int>(int, decltype (1))"},
    {"_Z1fIJicEEvDpRT_", P, "void f<int, char>(int&, char&)"},
    {"_Z1gIJicEEvAsZT__i", P, "void g<int, char>(int [2])"},
    // Fault paths.
    {"_ZN1A", P, "<fail>"},
    {"_Z1fIiE", P, "f<int>"},
    {"_Z1fIiEX", P, "<fail>"},
    {"_Z1fT_", P, "<fail>"},
    {"_ZSA_", P, "<fail>"},
    {"_ZZ", P, "<fail>"},
    {"_Z1fLi5E", P, "<fail>"},
    // Forms beyond the grammar read here fail as a whole: qualifier levels
    // after "sr", char8_t, function parameters of outer levels ("fL"), a
    // sequence id after a reference temporary, clone suffixes after data.
    {"_Z1fIiEDTsr1bE1dET_", P, "<fail>"},
    {"_ZN4llvm10hash_valueIjEENSt9enable_ifIXsr19is_integral_or_enumIT_EE5valueENS_9hash_codeEE4typeES2_", P,
     "<fail>"},
    {"_Z1fDu", P, "<fail>"},
    {"_Z1fIiEvT_PDTfL0p_E", P, "<fail>"},
    {"_ZGR1a_", P, "<fail>"},
    {"_ZGRN4grpc6Status2OKE_", P, "<fail>"},
    {"_ZGRN4grpc6Status2OKE_", 0, "reference temporary #0 for grpc::Status::OK"},
    {"_ZN1a1bE.0", P, "<fail>"},
    {"_ZL5Argv0.0", P, "<fail>"},
    {"_ZL5Argv0.0", 0, "Argv0"},
    // Java.
    {"_ZN3Foo3barEi", Java, "Foo.bar(int)"},
    {"_ZN3Foo3barEP6JArrayIiE", Java, "Foo.bar(int[])"},
    {"_ZN3Foo9bar__U41_Ev", Java, "Foo.barA()"},
    {"_ZN4java4lang6Object8toStringEJPNS0_6StringEv", Java, "java.lang.Object.toString()java.lang.String"},
    {"_ZN3Foo6delete$Ev", Java, "Foo.delete()"},
    {"_ZGr7_abc$S_", Java, "java resource abc/_"},
    {"_ZGr8_a$_b$$c", Java, "java resource a.b$c"},
    {"_ZGr5_a$xb", Java, "<fail>"},
    {"_ZTJ3Foo", Java, "java Class for Foo"},
    // The option word of the internal-error report.
    {"_ZNSo5flushEv", Report, "std::basic_ostream<char, std::char_traits<char> >::flush()"},
    {"main", Report, "<fail>"},
};

// The names the compiler gives the functions of demangle_fixture/decls.cc
// (taken from its assembler output); the texts are those declarations.
const demangle_case fixture_cases[] = {
    {"_Z11take_colourN3geo6colourEPVxwDsb", Report,
     "take_colour(geo::colour, long long volatile*, wchar_t, char16_t, bool)"},
    {"_Z7geo_usev", Report, "geo_use()"},
    {"_Z7take_fnPFiPKczEMN3geo5pointEKFvvE", Report, "take_fn(int (*)(char const*, ...), void (geo::point::*)() const)"},
    {"_Z8plus_oneIjEDTplfp_Li1EET_", Report, "decltype ({parm#1}+(1)) plus_one<unsigned int>(unsigned int)"},
    {"_Z8take_arrRA4_A2_dPKPh", Report, "take_arr(double (&) [4][2], unsigned char* const*)"},
    {"_Z8variadicIJEEvDpT_", Report, "void variadic<>()"},
    {"_Z8variadicIJicdEEvDpT_", Report, "void variadic<int, char, double>(int, char, double)"},
    {"_ZN12_GLOBAL__N_16hiddenEl", Report, "(anonymous namespace)::hidden(long)"},
    {"_ZN3geo4gridIfLi3EE4fillIfEEvOT_PKS3_", Report, "void geo::grid<float, 3>::fill<float>(float&&, float const*)"},
    {"_ZN3geo5point6originEv", Report, "geo::point::origin()"},
    {"_ZN3geo5pointC1Eii", Report, "geo::point::point(int, int)"},
    {"_ZN3geo5pointD1Ev", Report, "geo::point::~point()"},
    {"_ZN3geo5pointpLERKS0_", Report, "geo::point::operator+=(geo::point const&)"},
    {"_ZNK3geo4gridIfLi3EE3rowEi", Report, "geo::grid<float, 3>::row(int) const"},
    {"_ZNK3geo5pointcvbEv", Report, "geo::point::operator bool() const"},
    {"_ZNK3geo5pointeqERKS0_", Report, "geo::point::operator==(geo::point const&) const"},
    {"_ZNR3geo5point2atEm", Report, "geo::point::at(unsigned long) &"},
};

} // namespace

// A mismatch does not stop the loop, so one run reports all the rows that differ; the mangled name
// in the message tells which.
TEST(Demangle, NamesOfACompiledSource) {
  for (const demangle_case &c : fixture_cases)
    EXPECT_EQ(demangle(c.mangled, c.options), c.expected) << c.mangled;
}

TEST(Demangle, TableOfNames) {
  // The options are printed too, because some names stand in the table more than once with
  // different options.
  for (const demangle_case &c : cases)
    EXPECT_EQ(demangle(c.mangled, c.options), c.expected) << c.mangled << " options " << c.options;
}

// The result is a kind, with 0 for a name that is not of the kind asked about. Constructors give
// their digit, so C2 is 2 and C5 is 5. Destructors give their digit plus 1, so D0 is 1 and can be
// told from "no destructor".
TEST(Demangle, CtorAndDtorKinds) {
  EXPECT_EQ(is_wuj_v3_mangled_ctor("_ZN1AC2Ev"), 2);
  EXPECT_EQ(is_wuj_v3_mangled_ctor("_ZN1AD1Ev"), 0);
  EXPECT_EQ(is_wuj_v3_mangled_dtor("_ZN1AD1Ev"), 2);
  EXPECT_EQ(is_wuj_v3_mangled_dtor("_ZN1AD0Ev"), 1);
  EXPECT_EQ(is_wuj_v3_mangled_ctor("_ZN1AIiEC5Ev"), 5);
  EXPECT_EQ(is_wuj_v3_mangled_dtor("_Z1fv"), 0);
}

namespace {

// Collects the callback's output piece by piece, so that tests can look at the size and number of
// the pieces as well as the text.
struct pieces {
  std::vector<std::string> parts;
};

// The callback the tests hand to the demangler; opaque is the pieces object given along with it.
// The length leaves out the terminator, which must still be present. The piece is copied, so
// nothing depends on how long the printer's buffer lasts.
void collect_piece(const char *s, std::size_t len, void *opaque) {
  EXPECT_EQ(s[len], '\0');
  static_cast<pieces *>(opaque)->parts.emplace_back(s, len);
}

} // namespace

TEST(Demangle, LongTextArrivesInPiecesOfAtMost255) {
  std::string name(300, 'x');
  // The number before a name is its length, so it has to match the 300 characters that follow.
  std::string mangled = "_Z300" + name + "v";
  pieces p;
  ASSERT_EQ(cplus_demangle_v3_callback(mangled.c_str(), P, collect_piece, &p), 1);
  // The text has 302 characters, 300 of name and 2 for "()", so it arrives as 255 and then 47.
  ASSERT_EQ(p.parts.size(), 2u);
  EXPECT_EQ(p.parts[0].size(), 255u);
  EXPECT_EQ(p.parts[0] + p.parts[1], name + "()");
}

TEST(Demangle, FailureSendsNothingThroughTheCallback) {
  pieces p;
  // "S0_" refers to an earlier part of the name that was never recorded, so parsing fails. As
  // printing starts after a complete parse, not even the "f(" may be sent.
  EXPECT_EQ(cplus_demangle_v3_callback("_Z1fS0_", P, collect_piece, &p), 0);
  EXPECT_TRUE(p.parts.empty());
}

// The Java entries take no options; they have to choose the Java form themselves and give the same
// text as the table does with explicit options.
TEST(Demangle, JavaEntryPoints) {
  char *s = java_demangle_v3("_ZN3Foo3barEi");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "Foo.bar(int)");
  std::free(s);
  pieces p;
  EXPECT_EQ(java_demangle_v3_callback("_ZN3Foo3barEi", collect_piece, &p), 1);
}

// The fill functions return 1 when the component was set and 0 when they refuse: an empty name, a
// constructor kind outside the enumeration, a missing name or a negative argument count.
TEST(Demangle, FillHelpersRefuseMissingParts) {
  demangle_component c{};
  EXPECT_EQ(cplus_demangle_fill_name(&c, "x", 0), 0);
  EXPECT_EQ(cplus_demangle_fill_name(&c, "x", 1), 1);
  EXPECT_EQ(c.type, DEMANGLE_COMPONENT_NAME);
  // A separate copy serves as the child. Passing c as its own child would make the component refer
  // to itself.
  demangle_component n = c;
  // Kind 6 is one past 5, the highest constructor kind, which "C5" stands for.
  EXPECT_EQ(cplus_demangle_fill_ctor(&c, static_cast<wuj_v3_ctor_kinds>(6), &n), 0);
  EXPECT_EQ(cplus_demangle_fill_dtor(&c, wuj_v3_base_object_dtor, nullptr), 0);
  EXPECT_EQ(cplus_demangle_fill_extended_operator(&c, -1, &n), 0);
  EXPECT_EQ(cplus_demangle_fill_extended_operator(&c, 2, &n), 1);
}

// Hostile names end cleanly: deep nesting, exponential substitutions.
TEST(Demangle, HostileNamesAreBounded) {
  std::string deep = "_Z1f";
  // A pointer type nested 100,000 deep. The name follows the grammar, so its refusal has to come
  // from a limit; without one the recursion could use up the stack.
  for (int i = 0; i < 100000; ++i)
    deep += 'P';
  deep += 'i';
  EXPECT_EQ(demangle(deep.c_str(), P), "<fail>");

  std::string nested = "_Z1f";
  // Each round opens a template argument list that is not closed, so the parser reaches the end of
  // the text 50,000 levels down. It has to unwind from there and report failure.
  for (int i = 0; i < 50000; ++i)
    nested += "1AI";
  EXPECT_EQ(demangle(nested.c_str(), P), "<fail>");

  // Every parameter repeats the previous one twice: the output would
  // double with each step.
  std::string doubling = "_Z1fIiE1AIT_T_E";
  std::string exp = "_Z1f1AIiiE";
  for (int i = 0; i < 40; ++i)
    exp += i == 0 ? "1AIS_S_E" : "1AIS" + std::to_string(i - 1) + "_S" + std::to_string(i - 1) + "_E";
  (void)doubling;
  EXPECT_EQ(demangle(exp.c_str(), P), "<fail>");

  // A chain of substitutions, each a pointer to the one before.
  std::string chain = "_Z1fPi";
  for (int i = 0; i < 5000; ++i) {
    std::string id;
    int v = i;
    // Writes v in base 36 with the digits 0 to 9 and A to Z, as sequence ids are spelled. Digits
    // come out lowest first and are inserted at the front: 35 gives "Z", and 36 gives first "0"
    // and then "1" before it, so "10".
    do {
      int d = v % 36;
      id.insert(id.begin(), static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10));
      v /= 36;
    } while (v > 0);
    chain += i == 0 ? "PS_" : "PS" + id + "_";
  }
  EXPECT_EQ(demangle(chain.c_str(), P), "<fail>");
}

namespace {

// A fuzz corpus input: the first byte chooses the fuzzer's option word,
// the rest is the name.
std::string corpus_name(const char *file) {
  // The path is built from the source directory, so the test does not depend on where it is
  // started.
  std::string path = std::string(ZORV_TEST_SOURCE_DIR) + "/../../../fuzz/corpus/demangle/" + file;
  std::FILE *f = std::fopen(path.c_str(), "rb");
  // An ASSERT cannot be used in a function that returns a string. Instead a missing file is
  // reported here and gives an empty name, on which the callers stop.
  EXPECT_NE(f, nullptr) << path;
  std::string data;
  if (f != nullptr) {
    char buf[4096];
    std::size_t n;
    // Appending by the count read keeps zero bytes, which a corpus file may contain. The loop ends
    // when nothing more is read.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
      data.append(buf, n);
    std::fclose(f);
  }
  // The empty case is kept apart because substr(1) throws on an empty string. A file of one byte
  // also gives an empty name.
  return data.empty() ? data : data.substr(1);
}

// The work the parser did on a name, with the budget it had.
struct parse_work {
  // Tells whether a component tree came back; whether that tree can be printed is a separate
  // question.
  bool parsed;
  // May end one above the budget, because the step that finds it used up is counted too.
  long steps;
  long budget;
};

// Runs the parser without the printer, so the step counter can be read and a parse failure told
// from a printing failure. It does by hand what the public entry needs done: initialize, provide
// the arrays, parse.
parse_work parse(const std::string &name, int options) {
  d_info di;
  // Has to come first: it derives from the name's length how many components and substitutions may
  // be needed, and the arrays below are sized by that.
  cplus_demangle_init_info(name.c_str(), options, name.size(), &di);
  // The extra element keeps the vector from being empty, so data() points at real storage even for
  // a count of 0.
  std::vector<demangle_component> comps(static_cast<std::size_t>(di.num_comps) + 1);
  std::vector<demangle_component *> subs(static_cast<std::size_t>(di.num_subs) + 1);
  di.comps = comps.data();
  di.subs = subs.data();
  demangle_component *dc = cplus_demangle_mangled_name(&di, 1);
  // The tree lies in the local arrays and ends with them, so just the fact that there was one is
  // returned, with two plain numbers.
  return {dc != nullptr, di.steps, di.max_steps};
}

} // namespace

// Names whose parse backtracks through conversion-operator types nested in
// each other would take time exponential in their length: the parser stops
// at its work budget, a fixed multiple of the length.
TEST(Demangle, BacktrackingStopsAtTheWorkBudget) {
  for (const char *file : {"slow_conversion_args", "slow_nested_substitutions", "slow_conversion_mix",
                           "slow_conversion_args_2k"}) {
    std::string name = corpus_name(file);
    // An unreadable corpus file would otherwise be refused as an empty name, which has nothing to
    // do with the budget.
    ASSERT_FALSE(name.empty()) << file;
    // The options steer how much of the name is read, so the limit is checked with parameters,
    // with the full report options and with none.
    for (int options : {P, Report, 0}) {
      parse_work w = parse(name, options);
      EXPECT_FALSE(w.parsed) << file;
      // Ties the limit to the name's length alone: initialization must have set the same budget
      // whatever the options are.
      EXPECT_EQ(w.budget, d_parse_step_budget(name.size()));
      // Over the budget by the one step that found it used up.
      EXPECT_EQ(w.steps, w.budget + 1) << file;
      // The public entry has to turn the stopped parse into an ordinary failure, not into a
      // partial text.
      EXPECT_EQ(demangle(name.c_str(), options), "<fail>") << file;
    }
  }
}

// Real names are far from the budget: a few steps per character.
TEST(Demangle, RealNamesTakeASmallShareOfTheBudget) {
  for (const demangle_case *table : {cases, fixture_cases}) {
    // In the loop the tables have decayed to pointers and lost their size, so the pointer is
    // compared with the first array to pick the right count.
    std::size_t n = table == cases ? std::size(cases) : std::size(fixture_cases);
    for (std::size_t i = 0; i < n; ++i) {
      std::string name = table[i].mangled;
      // Rows such as "i" or "_GLOBAL__I_foo" are not plain mangled names and take another way in
      // than the one parse uses, so they are left out.
      if (name.compare(0, 2, "_Z") != 0)
        continue;
      parse_work w = parse(name, table[i].options);
      // The constant 16 gives very short names some room: "_Z1fv" has 5 characters and may take 4
      // * 5 + 16 = 36 steps. Rows that are refused are held to the same limit.
      EXPECT_LE(w.steps, 4 * static_cast<long>(name.size()) + 16) << name;
    }
  }
}

// The printer stops at its output and work caps: a tree whose output
// doubles with every parameter, and a pack expansion whose pattern would
// be walked exponentially often to find an empty pack, print nothing
// beyond the caps.
TEST(Demangle, PrinterStopsAtItsCaps) {
  for (const char *file : {"print_doubling", "empty_pack_walk"}) {
    std::string name = corpus_name(file);
    ASSERT_FALSE(name.empty()) << file;
    pieces p;
    // The return value alone tells of the failure. Unlike a failed parse, output stopped by a cap
    // may already have sent pieces, so a caller must discard them on 0.
    EXPECT_EQ(cplus_demangle_v3_callback(name.c_str(), Report, collect_piece, &p), 0) << file;
    // With at most 255 characters to a piece, 1025 pieces bound the text at 261,375 characters.
    EXPECT_LE(p.parts.size(), 1025u) << file;
    // The parse on its own succeeds, which shows that the failure above comes from the printer's
    // caps and not from the parser's budget.
    EXPECT_TRUE(parse(name, Report).parsed) << file;
  }
}
