package Util is
   procedure Run;
end Util;
