package body Shared is
   procedure Run is
   begin
      null;
   end Run;
end Shared;
