// The plainest peer of a whole-process benchmark: opens, reads whole and
// closes each file named in a list file (one per line, relative to the
// current directory), and does nothing else with the bytes.
//
//   read_files files.txt

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int Argc, char **Argv) {
  if (Argc != 2) {
    std::cerr << "usage: read_files <list file>\n";
    return 2;
  }
  std::ifstream List(Argv[1]);
  if (!List) {
    std::cerr << "read_files: cannot open " << Argv[1] << "\n";
    return 2;
  }
  std::vector<char> Buffer(1 << 16);
  unsigned long long Bytes = 0;
  for (std::string Line; std::getline(List, Line);) {
    if (Line.empty())
      continue;
    const int FD = ::open(Line.c_str(), O_RDONLY);
    if (FD < 0) {
      std::cerr << "read_files: cannot open " << Line << "\n";
      return 1;
    }
    for (;;) {
      const ssize_t N = ::read(FD, Buffer.data(), Buffer.size());
      if (N <= 0)
        break;
      Bytes += static_cast<unsigned long long>(N);
    }
    ::close(FD);
  }
  std::cout << Bytes << " bytes\n";
  return 0;
}
