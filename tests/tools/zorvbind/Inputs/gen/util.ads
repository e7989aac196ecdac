package Util is
   pragma Linker_Options ("-lc");
   Base : Integer := 5;
   Twice : Integer := Base * 2;
end Util;
