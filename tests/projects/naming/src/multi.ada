package Pack is
   procedure P;
end Pack;
package body Pack is
   procedure P is
   begin
      null;
   end P;
end Pack;
