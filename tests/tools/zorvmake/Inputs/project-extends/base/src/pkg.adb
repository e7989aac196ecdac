with Util;
package body Pkg is
   function Value return Integer is
   begin
      return Util.Twice (1);
   end Value;
end Pkg;
