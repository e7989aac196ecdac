with Util;
package body Pkg is
   function Value return Integer is
   begin
      return Util.Twice (21);
   end Value;
end Pkg;
