#include "paths/switch_m.hpp"

#include <string>
#include <unordered_map>

namespace Switch::M {

namespace {

// Where each distinct text stands in Normalized_Switches, so that finding
// the shared string of a text does not walk the whole table.
std::unordered_map<std::string_view, Int> &Text_Index() {
  static std::unordered_map<std::string_view, Int> Index;
  return Index;
}

struct Table_Start_Up {
  Table_Start_Up() { Normalized_Switches.Init(); }
} const Start_Up;

// The shared string of Text, made and recorded when new.
String_Ptr Shared_Text(std::string_view Text) {
  auto &Index = Text_Index();
  if (auto Found = Index.find(Text); Found != Index.end())
    return Normalized_Switches[Found->second];
  String_Ptr New_Text = std::make_shared<std::string>(Text);
  Normalized_Switches.Append(New_Text);
  Index.emplace(std::string_view(*New_Text), Normalized_Switches.Last());
  return New_Text;
}

// The switches of one call, written into the caller's list.
class Collector {
public:
  Collector(Argument_List_Access &Switches, Nat &Last) : Switches(Switches), Last(Last) {
    Last = 0;
  }

  void Add(std::string_view Text) {
    if (!Switches)
      Switches = std::make_shared<Argument_List>(Initial_Number_Of_Switches);
    else if (static_cast<std::size_t>(Last) == Switches->size())
      Switches->resize(Switches->size() * 2);
    (*Switches)[static_cast<std::size_t>(Last)] = Shared_Text(Text);
    ++Last;
  }

  // The whole text yields nothing, whatever was added before.
  void Invalid() { Last = 0; }

private:
  Argument_List_Access &Switches;
  Nat &Last;
};

bool Is_Digit(char C) { return C >= '0' && C <= '9'; }

bool Is_Letter_Or_Nonzero_Digit(char C) {
  return (C >= '1' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

bool One_Of(char C, std::string_view Set) { return Set.find(C) != std::string_view::npos; }

// Switches decided as a whole (not front-end switches).
void Normalize_Other_Switch(std::string_view S, Collector &Out) {
  if (S == "-pg" || S == "-p") {
    Out.Add("-p");
  } else if (S == "-Wall") {
    Out.Add("-zorvwa");
    Out.Add("-Wall");
  } else if (S == "-k8") {
    Out.Add("-zorvk8");
  } else if (S == "-w") {
    Out.Add("-zorvws");
    Out.Add("-w");
  } else if (S.size() > 6 && S.starts_with("--RTS=")) {
    Out.Add(S);
    if (S == "--RTS=mtp")
      Out.Add("-mrtp");
  } else if (S == "-fstack-check") {
    Out.Add("-fstack-check=specific");
  } else if (One_Of(S[1], "OWdfgmw")) {
    Out.Add(S);
  }
}

// The letters of a front-end switch after "-zorv". Returns false when the
// text is invalid.
bool Normalize_Front_End_Switch(std::string_view S, Collector &Out) {
  const std::size_t End = S.size();
  std::size_t Ptr = 5;
  auto Has = [&](std::size_t P) { return P < End; };

  while (Ptr < End) {
    const char Letter = S[Ptr++];
    std::string Sw = "-zorv";
    Sw += Letter;

    if (One_Of(Letter, "ABCEFHILNPQSUXZabcfghpqrstuvx")) {
      Out.Add(Sw);

    } else if (One_Of(Letter, "DGTjkm")) {
      if (Has(Ptr) && S[Ptr] == '=')
        ++Ptr;
      while (Has(Ptr) && Is_Digit(S[Ptr]))
        Sw += S[Ptr++];
      Out.Add(Sw);

    } else if (Letter == 'd') {
      // Debug letters take the rest of the text.
      while (Has(Ptr)) {
        const char C = S[Ptr++];
        if (C == '\0' || C == '/' || C == '-')
          return true;
        if (!Is_Letter_Or_Nonzero_Digit(C))
          return false;
        Out.Add(std::string("-zorvd") + C);
      }
      return true;

    } else if (Letter == 'e') {
      if (!Has(Ptr))
        return false;
      const char C = S[Ptr++];
      if (One_Of(C, "ALlEFGSVYu")) {
        Out.Add(Sw + C);
      } else if (C == 'D') {
        Out.Add(Sw + C + std::string(S.substr(Ptr)));
        return true;
      } else if (C == 'I' || C == 'i') {
        Sw += C;
        if (Has(Ptr) && S[Ptr] == '=')
          Sw += S[Ptr++];
        while (Has(Ptr) && Is_Digit(S[Ptr]))
          Sw += S[Ptr++];
        Out.Add(Sw);
      } else if (C == 'p') {
        // A file name follows: at least two characters, or one after "=".
        if (End - Ptr <= 1)
          return false;
        if (S[Ptr] == '=')
          ++Ptr;
        Out.Add("-zorvep=" + std::string(S.substr(Ptr)));
        return true;
      } else {
        return false;
      }

    } else if (Letter == 'i') {
      if (!Has(Ptr) || !One_Of(S[Ptr], "123458pfnw"))
        return false;
      Out.Add(Sw + S[Ptr++]);

    } else if (Letter == 'l') {
      if (Has(Ptr) && S[Ptr] == '=') {
        Out.Add(Sw + std::string(S.substr(Ptr)));
        return true;
      }
      Out.Add(Sw);

    } else if (Letter == 'n') {
      if (Has(Ptr) && (S[Ptr] == '1' || S[Ptr] == '2'))
        Sw += S[Ptr++];
      Out.Add(Sw);

    } else if (Letter == 'o') {
      for (int K = 0; K < 2 && Has(Ptr) && S[Ptr] >= '0' && S[Ptr] <= '3'; ++K)
        Sw += S[Ptr++];
      Out.Add(Sw);

    } else if (Letter == 'R') {
      if (Has(Ptr) && Is_Digit(S[Ptr])) {
        if (S[Ptr] > '3')
          return false;
        Sw += S[Ptr++];
      }
      if (Has(Ptr) && S[Ptr] == 's')
        Sw += S[Ptr++];
      Out.Add(Sw);

    } else if (Letter == 'W') {
      if (!Has(Ptr))
        return true;
      if (!One_Of(S[Ptr], "huse8b"))
        return false;
      Out.Add(Sw + S[Ptr++]);

    } else if (Letter == 'V' || Letter == 'w' || Letter == 'y') {
      // A group: the rest of the text, one switch per character.
      if (!Has(Ptr)) {
        if (Letter != 'y')
          return false;
        Out.Add(Sw);
        return true;
      }
      while (Has(Ptr)) {
        std::string One = Sw;
        const char C = S[Ptr++];
        One += C;
        if (C == '.' && Has(Ptr)) {
          One += S[Ptr++];
        } else if (Letter == 'y' && C == 'M') {
          if (!Has(Ptr) || !Is_Digit(S[Ptr]))
            return false;
          while (Has(Ptr) && Is_Digit(S[Ptr]))
            One += S[Ptr++];
        }
        Out.Add(One);
      }
      return true;

    } else if (Letter == '0' || Letter == '9' || Letter == '1' || Letter == '8') {
      // Language versions: the second digit ends the text.
      const char Second = Letter == '1' ? '2' : Letter == '8' ? '3' : '5';
      if (Ptr + 1 != End || S[Ptr] != Second)
        return false;
      Out.Add(Sw + Second);
      return true;

    } else if (Letter == '2') {
      const std::string_view Rest = S.substr(Ptr);
      if (Rest != "005" && Rest != "012")
        return false;
      Out.Add(Sw + std::string(Rest));
      return true;

    } else {
      return false;
    }
  }
  return true;
}

} // namespace

void Normalize_Compiler_Switches(std::string_view Switch_Chars, Argument_List_Access &Switches,
                                 Nat &Last) {
  Collector Out(Switches, Last);
  if (Switch_Chars.size() <= 1 || Switch_Chars[0] != '-')
    return;
  if (Switch_Chars.size() >= 5 && Switch_Chars.substr(1, 4) == "zorv") {
    if (!Normalize_Front_End_Switch(Switch_Chars, Out))
      Out.Invalid();
  } else {
    Normalize_Other_Switch(Switch_Chars, Out);
  }
}

Argument_List Normalize_Compiler_Switches(std::string_view Switch_Chars) {
  Nat Last = 0;
  Normalize_Compiler_Switches(Switch_Chars, Global_Switches, Last);
  if (Last == 0)
    return {};
  return Argument_List(Global_Switches->begin(), Global_Switches->begin() + Last);
}

} // namespace Switch::M
