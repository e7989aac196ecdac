package body Tools is
   procedure Run is
   begin
      null;
   end Run;
end Tools;
