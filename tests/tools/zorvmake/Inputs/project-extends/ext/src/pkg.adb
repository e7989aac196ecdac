with Util;
package body Pkg is
   function Value return Integer is
   begin
      return Util.Twice (2);
   end Value;
end Pkg;
