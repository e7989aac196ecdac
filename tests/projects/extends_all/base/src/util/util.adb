package body Util is
   procedure Run is
   begin
      null;
   end Run;
end Util;
