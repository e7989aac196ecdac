package Pack is
   function Four return Integer;
end Pack;

package body Pack is
   function Four return Integer is
   begin
      return 4;
   end Four;
end Pack;
